// Start-up and shutdown of the application shell: the main form shown centred,
// outside connections released before any form is destroyed, hidden forms not
// keeping the program alive, other open windows keeping the loop running.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QScreen>
#include <QTimer>

#include "platform/ApplicationShell.h"

namespace {

// The log both tests compare against, in the order things happened. It stands outside the tests
// because form destructors write to it, and each test clears it first.
std::vector<std::string> events;

class LoggedForm : public QWidget {
 public:
  explicit LoggedForm(std::string name) : name_(std::move(name)) { resize(240, 361); }
  ~LoggedForm() override { events.push_back("destroy " + name_); }

 private:
  std::string name_;
};

// Qt's application object keeps references to argc and argv, so they must outlive every
// application made here.
int argc = 1;
char programName[] = "shell_tests";
char* argv[] = {programName, nullptr};

TEST(ApplicationShell, MainFormClosingReleasesFirstThenDestroysFormsAndEndsTheLoop) {
  events.clear();
  platform::Application app(argc, argv);
  LoggedForm& main = app.CreateForm<LoggedForm>("main");
  LoggedForm& hidden = app.CreateForm<LoggedForm>("dialog");
  // The callback reads the dialog, so it also depends on the forms still being alive when
  // connections are released.
  app.AtShutdown([&] { events.push_back(hidden.isVisible() ? "release, dialog shown" : "release"); });

  QRect shownAt;
  // A zero timer fires only once the event loop runs, so the geometry is taken after Run has shown
  // the form.
  QTimer::singleShot(0, &main, [&] {
    shownAt = main.frameGeometry();
    events.push_back(main.isVisible() ? "main shown" : "main not shown");
    main.close();
  });
  EXPECT_EQ(app.Run(), 0);

  // The dialog was never shown and does not hold up the loop; the forms go in reverse order of
  // creation.
  EXPECT_EQ(events, (std::vector<std::string>{"main shown", "release", "destroy dialog", "destroy main"}));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // One pixel of tolerance covers the rounding of a centre: a width of 240 has no middle pixel.
  EXPECT_LE(std::abs(shownAt.center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(shownAt.center().y() - screen.center().y()), 1);
}

TEST(ApplicationShell, AnotherOpenWindowOutlivesTheForms) {
  events.clear();
  platform::Application app(argc, argv);
  LoggedForm& main = app.CreateForm<LoggedForm>("main");
  app.AtShutdown([] { events.push_back("release"); });
  auto other = std::make_unique<QWidget>();

  QTimer::singleShot(0, &main, [&] {
    other->show();
    main.close();
    // The timer is tied to the other window, not to the main form, which is destroyed before the
    // 50 ms are over.
    QTimer::singleShot(50, other.get(), [&] {
      events.push_back("other still open");
      other->close();
    });
  });
  EXPECT_EQ(app.Run(), 0);
  other.reset();

  EXPECT_EQ(events, (std::vector<std::string>{"release", "destroy main", "other still open"}));
}

}  // namespace
