// What the user sees when the office goes away or hangs under a command.
#include <com/sun/star/frame/FrameSearchFlag.hpp>
#include <com/sun/star/frame/TerminationVetoException.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XFramesSupplier.hpp>
#include <com/sun/star/frame/XLoadable.hpp>
#include <com/sun/star/frame/XTerminateListener.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/implbase1.hxx>
#include <rtl/ref.hxx>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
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

// The user closes the batch's document while it runs: the next call that
// reaches the office (the next block's read, the held writes' flush) fails as
// a closed workbook does, not with the office's own words for it.
TEST_F(OfficeTest, ADocumentClosedMidBatchIsNoObject) {
  CalcOptions options = HeadlessOptions();
  options.blockRows = 4;
  for (const bool reading : {true, false}) {
    SCOPED_TRACE(reading ? "the next block's read" : "the flush");
    CalcApplication& app = Open(options);
    Type(FirstSheet(app), 1, 1, {{"55.1"}, {"55.2"}, {"55.3"}, {"55.4"}, {"55.5"}, {"55.6"}});
    Select(app.Document(), "A1:A6");
    ASSERT_EQ(app.SelectedRowCount(), 6);
    EXPECT_EQ(app.ReadCell(1, 1).number, 55.1);
    app.WriteCell(1, 4, "55.1");
    uno::Reference<css::util::XCloseable>(app.Document(), uno::UNO_QUERY_THROW)->close(true);
    if (reading)
      EXPECT_EQ(ErrorOf([&] { app.ReadCell(5, 1); }), kNoObject);
    else
      EXPECT_EQ(ErrorOf([&] { app.BatchEnded(); }), kNoObject);
  }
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

constexpr const char* kTimedOut = "LibreOffice Calc did not respond within 1 s; the connection to it has been closed";

// With the user's work in it (here typed into the program's workbook), the
// office is never ended: the error says where it is left, and letting go of
// it, as at the program's end, says so again and leaves it.
TEST_F(OfficeTest, AStoppedOfficeEndsInTheWatchdogsError) {
  CalcOptions options = HeadlessOptions();
  options.callTimeout = std::chrono::milliseconds(1000);
  CalcApplication& app = Open(options);
  app.WriteCell(1, 1, "7");
  const OfficeProcess office = app.Process();
  Stop(office);
  const std::string leftRunning = ", and the office is left running with its documents (process group " +
                                  std::to_string(office.processGroup) + ", files in " + office.directory.string() + ")";
  const std::string timedOut = kTimedOut + leftRunning;
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(ErrorOf([&] { app.ReadCell(1, 1); }), timedOut);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1000));
  // Later calls fail with the same error without a word to the office.
  const std::uint64_t sent = app.BridgeMessages();
  EXPECT_EQ(ErrorOf([&] { app.WriteCell(1, 1, "1"); }), timedOut);
  EXPECT_EQ(app.BridgeMessages(), sent);
  EXPECT_EQ(ErrorOf([&] { app.Release(); }), "LibreOffice Calc does not respond" + leftRunning);
  apps_.clear();
  EXPECT_EQ(kill(-office.processGroup, 0), 0);
  EXPECT_FALSE(office.Ended());
}

// An office that stopped answering before it held anything of the user's
// is ended when it is let go, its files with it.
TEST_F(OfficeTest, AStoppedOfficeWithNothingOfTheUsersEndsWithTheRelease) {
  CalcOptions options = HeadlessOptions();
  options.callTimeout = std::chrono::milliseconds(1000);
  CalcApplication& app = Start(options);
  const OfficeProcess office = app.Process();
  Stop(office);
  EXPECT_EQ(ErrorOf([&] { app.AddWorkbook(); }), kTimedOut);
  apps_.clear();
  EXPECT_TRUE(AwaitGroupEnd(office, std::chrono::seconds(60)));
  EXPECT_FALSE(std::filesystem::exists(office.directory));
}

// Stopped, the office is let go at once, as at the program's end, never
// waiting for the watchdog (ten minutes here): ended with its files, without
// a word, if it held nothing of the user's when last seen (the program's new
// workbook, untouched, is not the user's); otherwise left running, and the
// release says where. A batch after the stop says nothing of documents there
// are none of.
TEST_F(OfficeTest, AStoppedOfficeIsEndedAtOnceWithTheReleaseUnlessItHoldsTheUsersWork) {
  struct Case {
    const char* what;
    std::function<void(CalcApplication&)> before;
    bool usersWork;
  };
  const auto looked = [](CalcApplication& app) { app.BatchEnded(); };
  const Case cases[] = {
      {"the untouched new workbook", [](CalcApplication&) {}, false},
      {"the untouched new workbook, looked at", looked, false},
      {"no document",
       [](CalcApplication& app) {
         uno::Reference<css::util::XCloseable>(app.Document(), uno::UNO_QUERY_THROW)->close(true);
       },
       false},
      {"the workbook a batch wrote into", [](CalcApplication& app) { app.WriteCell(1, 4, "55.1"); }, true},
      {"the workbook typed into, looked at",
       [&](CalcApplication& app) {
         Type(FirstSheet(app), 1, 1, {{"7"}});
         looked(app);
       },
       true},
      {"a document the user opened, looked at",
       [&](CalcApplication& app) {
         uno::Reference<css::frame::XComponentLoader>(app.Desktop(), uno::UNO_QUERY_THROW)
             ->loadComponentFromURL("private:factory/scalc", "_blank", 0, Property("Hidden", uno::Any(true)));
         looked(app);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CalcOptions options = HeadlessOptions();
    options.callTimeout = std::chrono::minutes(10);
    CalcApplication& app = Open(options);
    c.before(app);
    const OfficeProcess office = app.Process();
    Stop(office);
    const Clock::time_point start = Clock::now();
    const std::string told = ErrorOf([&] { app.Release(); });
    EXPECT_LT(Clock::now() - start, std::chrono::minutes(5));
    if (c.usersWork) {
      EXPECT_EQ(told, "LibreOffice Calc does not respond, and the office is left running with its documents "
                      "(process group " + std::to_string(office.processGroup) + ", files in " +
                          office.directory.string() + ")");
      EXPECT_EQ(kill(-office.processGroup, 0), 0);
      EXPECT_FALSE(office.Ended());
    } else {
      EXPECT_EQ(told, "no error");
      EXPECT_TRUE(AwaitGroupEnd(office, std::chrono::seconds(60)));
      EXPECT_FALSE(std::filesystem::exists(office.directory));
    }
  }
  CalcOptions options = HeadlessOptions();
  options.callTimeout = std::chrono::milliseconds(1000);
  CalcApplication& app = Open(options);
  uno::Reference<css::util::XCloseable>(app.Document(), uno::UNO_QUERY_THROW)->close(true);
  Stop(app.Process());
  EXPECT_EQ(ErrorOf([&] { app.SelectedRowCount(); }), kTimedOut);
}

// The user ends a stopped office with kill on its group, as the box says
// where: nothing of the office can remove its directory, and the next office
// started removes it.
TEST_F(OfficeTest, AKilledOfficesDirectoryGoesAtTheNextStart) {
  const OfficeProcess office = Open().Process();
  Signal(office, SIGKILL);
  ASSERT_TRUE(AwaitGroupEnd(office, std::chrono::seconds(60)));
  ASSERT_TRUE(std::filesystem::exists(office.directory));
  Start();
  EXPECT_FALSE(std::filesystem::exists(office.directory));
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

// Our workbook closed, the office holds something else of the user's: the
// batch's end (as after a command, or at the program's end) leaves it
// running with it.
void ExpectLeftRunning(CalcApplication& app, const std::function<bool()>& stillThere) {
  uno::Reference<css::util::XCloseable>(app.Document(), uno::UNO_QUERY_THROW)->close(true);
  app.BatchEnded();
  EXPECT_FALSE(app.OfficeEnded());
  EXPECT_FALSE(app.Process().Ended());
  EXPECT_TRUE(stillThere());
}

sal_Int32 FrameCount(CalcApplication& app) {
  return uno::Reference<css::frame::XFramesSupplier>(app.Desktop(), uno::UNO_QUERY_THROW)->getFrames()->getCount();
}

// As the start centre is, once the user has closed the last document.
TEST_F(OfficeTest, AWindowWithoutADocumentKeepsTheOfficeRunning) {
  CalcApplication& app = Open();
  const uno::Reference<css::frame::XFrame> window =
      app.Desktop()->findFrame("_blank", css::frame::FrameSearchFlag::CREATE);
  ASSERT_TRUE(window.is());
  ExpectLeftRunning(app, [&] { return FrameCount(app) == 1; });
}

// Hidden, or not given its window yet while it is opened.
TEST_F(OfficeTest, ADocumentWithoutAWindowKeepsTheOfficeRunning) {
  CalcApplication& app = Open();
  const uno::Reference<css::frame::XLoadable> document(
      app.Context()->getServiceManager()->createInstanceWithContext("com.sun.star.sheet.SpreadsheetDocument",
                                                                    app.Context()),
      uno::UNO_QUERY_THROW);
  document->initNew();
  ExpectLeftRunning(app, [&] { return SheetOf(uno::Reference<css::frame::XModel>(document, uno::UNO_QUERY_THROW)).is(); });
}

// Asked to terminate, the office refuses (here a listener of the test
// refuses for it), and meanwhile a document is opened from another thread,
// as the user opens one while the batch ends. The office is left running with
// that document.
class OpensADocumentAndRefuses : public cppu::WeakImplHelper1<css::frame::XTerminateListener> {
 public:
  explicit OpensADocumentAndRefuses(CalcApplication& app) : app_(app) {}
  void SAL_CALL queryTermination(const css::lang::EventObject&) override {
    opened_ = std::async(std::launch::async, [this] {
      return uno::Reference<css::frame::XModel>(
          uno::Reference<css::frame::XComponentLoader>(app_.Desktop(), uno::UNO_QUERY_THROW)
              ->loadComponentFromURL("private:factory/scalc", "_blank", 0, Property("Hidden", uno::Any(true))),
          uno::UNO_QUERY_THROW);
    });
    throw css::frame::TerminationVetoException();
  }
  void SAL_CALL notifyTermination(const css::lang::EventObject&) override {}
  void SAL_CALL disposing(const css::lang::EventObject&) override {}
  // Valid once the office has been asked.
  std::future<uno::Reference<css::frame::XModel>>& Opened() { return opened_; }

 private:
  CalcApplication& app_;
  std::future<uno::Reference<css::frame::XModel>> opened_;
};

TEST_F(OfficeTest, AnOfficeThatRefusesToTerminateIsLeftRunning) {
  CalcApplication& app = Open();
  const rtl::Reference<OpensADocumentAndRefuses> listener = new OpensADocumentAndRefuses(app);
  app.Desktop()->addTerminateListener(listener.get());
  ExpectLeftRunning(app, [&] {
    if (!listener->Opened().valid()) return false;  // never asked
    if (listener->Opened().wait_for(std::chrono::seconds(60)) != std::future_status::ready) return false;
    return listener->Opened().get()->getCurrentController().is();
  });
  app.Desktop()->removeTerminateListener(listener.get());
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
