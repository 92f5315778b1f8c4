// What the user sees when the office goes away or hangs under a command.
#include <com/sun/star/util/XCloseable.hpp>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <string>

#include "tests/office/OfficeFixture.h"
#include "tests/office/Uno.h"

namespace office_test {
namespace {

using Clock = std::chrono::steady_clock;

std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const sheet::AutomationError& e) {
    return e.what();
  }
  return "no error";
}

constexpr const char* kLost = "The connection to LibreOffice Calc has been lost: the office has quit";
constexpr const char* kNoObject = "Variant does not reference an automation object";

TEST_F(OfficeTest, AClosedDocumentIsNoObjectAndNothingIsWritten) {
  CalcApplication& app = Open();
  uno::Reference<css::util::XCloseable>(app.Document(), uno::UNO_QUERY_THROW)->close(true);
  EXPECT_EQ(ErrorOf([&] { app.SelectedRowCount(); }), kNoObject);
  EXPECT_EQ(ErrorOf([&] { app.ReadCell(1, 1); }), kNoObject);
  EXPECT_EQ(ErrorOf([&] { app.WriteCell(1, 4, "55.1"); }), kNoObject);
  // A new workbook in the same office works again.
  app.AddWorkbook();
  app.WriteCell(1, 4, "55.1");
  EXPECT_EQ(app.ReadCell(1, 4).number, 55.1);
}

// The call waits on a stopped office when the office is killed; the watchdog
// would take minutes, so only the office's end can have ended the call.
TEST_F(OfficeTest, AnOfficeKilledDuringACallFailsAtOnceAndANewOneStarts) {
  CalcOptions options = HeadlessOptions();
  options.callTimeout = std::chrono::minutes(10);
  CalcApplication& app = Open(options);
  app.WriteCell(1, 1, "1");
  Stop(app.Process());
  const std::uint64_t sent = app.BridgeMessages();
  auto call = std::async(std::launch::async, [&] { return ErrorOf([&] { app.ReadCell(1, 1); }); });
  ASSERT_TRUE(WaitFor([&] { return app.BridgeMessages() > sent; }, std::chrono::seconds(60)))
      << "the call was never sent";
  ASSERT_EQ(call.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "answered by a stopped office";
  Signal(app.Process(), SIGKILL);
  ASSERT_EQ(call.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(call.get(), kLost);
  EXPECT_EQ(ErrorOf([&] { app.WriteCell(1, 2, "2"); }), kLost);

  CalcApplication& fresh = Open();
  fresh.WriteCell(1, 1, "3");
  EXPECT_EQ(fresh.ReadCell(1, 1).number, 3);
}

// Calls made while the office is going away fail; none of them ends this
// program with SIGPIPE (it did, now and then). They are made until the
// connection is lost. Two failures are right, in this order only: while the office
// closes its documents a call finds none, and once it has quit the
// connection is lost; which of the two a call meets depends only on how far
// the office has got.
TEST_F(OfficeTest, CallsIntoAnEndingOfficeFailWithoutASignal) {
  CalcApplication& app = Open();
  // The office may be gone before its answer is.
  const std::string terminating = ErrorOf([&] { EXPECT_TRUE(app.Call([&] { return app.Desktop()->terminate(); })); });
  ASSERT_TRUE(terminating == "no error" || terminating == kLost) << terminating;
  const std::string stages[] = {"no error", kNoObject, kLost};
  std::size_t stage = 0;
  int calls = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(120);
  while (stage < 2 && Clock::now() < deadline) {
    const std::string error = ErrorOf([&] { app.WriteCell(1, 1, "1"); });
    const std::size_t now = std::find(std::begin(stages), std::end(stages), error) - std::begin(stages);
    ASSERT_LT(now, 3u) << "call " << calls << ": " << error;
    ASSERT_GE(now, stage) << "call " << calls << ": " << error << " after " << stages[stage];
    stage = now;
    ++calls;
  }
  ASSERT_EQ(stages[stage], kLost) << "the office had not quit after " << calls << " calls";
  // Lost for good, though the office's process may still be on its way out
  // (under load one took over a minute).
  EXPECT_EQ(ErrorOf([&] { app.WriteCell(1, 1, "1"); }), kLost);
}

TEST_F(OfficeTest, AStoppedOfficeEndsInTheWatchdogsError) {
  CalcOptions options = HeadlessOptions();
  options.callTimeout = std::chrono::milliseconds(1000);
  CalcApplication& app = Open(options);
  Stop(app.Process());
  const std::string timedOut =
      "LibreOffice Calc did not respond within 1 s; the connection to it has been closed";
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(ErrorOf([&] { app.ReadCell(1, 1); }), timedOut);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1000));
  // Later calls fail with the same error without a word to the office.
  const std::uint64_t sent = app.BridgeMessages();
  EXPECT_EQ(ErrorOf([&] { app.WriteCell(1, 1, "1"); }), timedOut);
  EXPECT_EQ(app.BridgeMessages(), sent);
}

// The user closes the office's last window: the next batch finds no document,
// says so, and ends the office; later batches say the same.
TEST_F(OfficeTest, ABatchEndsAnOfficeWhoseLastWindowWasClosed) {
  CalcApplication& app = Open();
  uno::Reference<css::util::XCloseable>(app.Document(), uno::UNO_QUERY_THROW)->close(true);
  EXPECT_EQ(ErrorOf([&] { app.SelectedRowCount(); }), kNoObject);
  app.BatchEnded();
  EXPECT_TRUE(app.OfficeEnded());
  // Ended when the batch's end returns: it waits for the office, or kills it.
  EXPECT_TRUE(app.Process().Ended());
  EXPECT_EQ(ErrorOf([&] { app.SelectedRowCount(); }), kNoObject);
}

// Letting go of the connection ends an office without documents only.
TEST_F(OfficeTest, ReleasingEndsAnOfficeWithoutDocumentsOnly) {
  CalcApplication& withDocument = Open();
  CalcApplication& empty = Open();
  const OfficeProcess kept = withDocument.Process(), ended = empty.Process();
  uno::Reference<css::util::XCloseable>(empty.Document(), uno::UNO_QUERY_THROW)->close(true);
  ASSERT_TRUE(withDocument.Document()->getCurrentController().is());  // still there
  // Each release decides and waits for an office it ends before it returns.
  apps_.clear();
  EXPECT_TRUE(ended.Ended());
  EXPECT_FALSE(kept.Ended());
}

}  // namespace
}  // namespace office_test
