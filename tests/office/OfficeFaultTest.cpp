// What the user sees when the office goes away or hangs under a command.
#include <com/sun/star/util/XCloseable.hpp>

#include <signal.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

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

TEST_F(OfficeTest, AClosedDocumentIsNoObjectAndNothingIsWritten) {
  CalcApplication& app = Open();
  uno::Reference<css::util::XCloseable>(app.Document(), uno::UNO_QUERY_THROW)->close(true);
  const std::string missing = "Variant does not reference an automation object";
  EXPECT_EQ(ErrorOf([&] { app.SelectedRowCount(); }), missing);
  EXPECT_EQ(ErrorOf([&] { app.ReadCell(1, 1); }), missing);
  EXPECT_EQ(ErrorOf([&] { app.WriteCell(1, 4, "55.1"); }), missing);
  // A new workbook in the same office works again.
  app.AddWorkbook();
  app.WriteCell(1, 4, "55.1");
  EXPECT_EQ(app.ReadCell(1, 4).number, 55.1);
}

TEST_F(OfficeTest, AnOfficeKilledDuringACallFailsAtOnceAndANewOneStarts) {
  CalcApplication& app = Open();
  app.WriteCell(1, 1, "1");
  // Hold the office inside the call, then kill it.
  Signal(app.Process(), SIGSTOP);
  auto call = std::async(std::launch::async, [&] { return ErrorOf([&] { app.ReadCell(1, 1); }); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Clock::time_point killed = Clock::now();
  Signal(app.Process(), SIGKILL);
  ASSERT_EQ(call.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_LT(Clock::now() - killed, std::chrono::milliseconds(500));
  EXPECT_EQ(call.get(), kLost);
  EXPECT_EQ(ErrorOf([&] { app.WriteCell(1, 2, "2"); }), kLost);

  CalcApplication& fresh = Open();
  fresh.WriteCell(1, 1, "3");
  EXPECT_EQ(fresh.ReadCell(1, 1).number, 3);
}

// Calls made while the office is going away fail with the lost connection;
// none of them ends this program with SIGPIPE (it did, now and then).
TEST_F(OfficeTest, CallsIntoAnEndingOfficeFailWithoutASignal) {
  CalcApplication& app = Open();
  app.Call([&] { return app.Desktop()->terminate(); });
  for (int i = 0; i < 20000; ++i) {
    const std::string error = ErrorOf([&] { app.WriteCell(1, 1, "1"); });
    if (error != "no error") {
      EXPECT_EQ(error, kLost);
    }
  }
}

TEST_F(OfficeTest, AStoppedOfficeEndsInTheWatchdogsError) {
  CalcOptions options = HeadlessOptions();
  options.callTimeout = std::chrono::milliseconds(1000);
  CalcApplication& app = Open(options);
  Signal(app.Process(), SIGSTOP);
  const std::string timedOut =
      "LibreOffice Calc did not respond within 1 s; the connection to it has been closed";
  Clock::time_point start = Clock::now();
  EXPECT_EQ(ErrorOf([&] { app.ReadCell(1, 1); }), timedOut);
  Clock::duration took = Clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(1000));
  EXPECT_LT(took, std::chrono::milliseconds(4000));
  // Later calls fail at once with the same error.
  start = Clock::now();
  EXPECT_EQ(ErrorOf([&] { app.WriteCell(1, 1, "1"); }), timedOut);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(100));
}

bool EndsWithin(const OfficeProcess& office, std::chrono::milliseconds within) {
  const auto deadline = std::chrono::steady_clock::now() + within;
  while (!office.Ended() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return office.Ended();
}

// The user closes the office's last window: the next batch finds no document,
// says so, and ends the office; later batches say the same.
TEST_F(OfficeTest, ABatchEndsAnOfficeWhoseLastWindowWasClosed) {
  CalcApplication& app = Open();
  uno::Reference<css::util::XCloseable>(app.Document(), uno::UNO_QUERY_THROW)->close(true);
  const std::string missing = "Variant does not reference an automation object";
  EXPECT_EQ(ErrorOf([&] {
              app.SelectedRowCount();
            }),
            missing);
  app.BatchEnded();
  EXPECT_TRUE(app.OfficeEnded());
  EXPECT_TRUE(EndsWithin(app.Process(), std::chrono::seconds(6)));
  EXPECT_EQ(ErrorOf([&] { app.SelectedRowCount(); }), missing);
}

// Letting go of the connection ends an office without documents only.
TEST_F(OfficeTest, ReleasingEndsAnOfficeWithoutDocumentsOnly) {
  CalcApplication& withDocument = Open();
  CalcApplication& empty = Open();
  const OfficeProcess kept = withDocument.Process(), ended = empty.Process();
  uno::Reference<css::util::XCloseable>(empty.Document(), uno::UNO_QUERY_THROW)->close(true);
  ASSERT_TRUE(withDocument.Document()->getCurrentController().is());  // still there
  apps_.clear();
  EXPECT_TRUE(EndsWithin(ended, std::chrono::seconds(6)));
  EXPECT_FALSE(EndsWithin(kept, std::chrono::milliseconds(500)));
}

}  // namespace
}  // namespace office_test
