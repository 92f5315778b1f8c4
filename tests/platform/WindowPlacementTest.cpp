// Windows placed by their frames under a real window manager: the main form
// shown by the shell and a dialog of a given outer size both end up with
// their frames centred on the screen, once the manager has framed them.
#include <gtest/gtest.h>

#include <QDialog>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "platform/ApplicationShell.h"
#include "platform/WindowPlacement.h"

namespace {

int argc = 1;
char programName[] = "window_placement_tests";
char* argv[] = {programName, nullptr};

// Waits until the manager has framed the window and placement has settled.
void WaitUntilFramed(QWidget& window) {
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return window.windowHandle() && window.windowHandle()->isExposed() &&
           !window.windowHandle()->frameMargins().isNull();
  }, 5000)) << "the window manager did not frame the window";
  QTest::qWait(300);
}

void ExpectFrameCentred(const QRect& frame, const QScreen& screen) {
  const QRect area = screen.geometry();
  EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 1) << "frame left " << frame.left();
  EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 1) << "frame top " << frame.top();
}

class Form : public QWidget {
 public:
  Form() { resize(240, 361); }
};

TEST(WindowPlacement, TheShellCentresTheMainFormByItsFrame) {
  platform::Application app(argc, argv);
  Form& main = app.CreateForm<Form>();
  QRect frame;
  QMargins margins;
  QTimer::singleShot(0, &main, [&] {
    WaitUntilFramed(main);
    frame = main.frameGeometry();
    margins = main.windowHandle()->frameMargins();
    main.close();
  });
  app.Run();
  EXPECT_GT(margins.top(), 0) << "no frame: not under a window manager";
  ExpectFrameCentred(frame, *QGuiApplication::primaryScreen());
}

// With another framed window about, the frame's margins are known before the
// dialog is framed itself; the first show must still end up centred.
TEST(WindowPlacement, ADialogGetsItsOuterSizeAndIsCentredEachTimeItIsShown) {
  platform::Application app(argc, argv);
  Form main;
  main.show();
  WaitUntilFramed(main);
  QDialog dialog;
  for (int shown = 0; shown < 2; ++shown) {
    QRect frame;
    QTimer::singleShot(0, &dialog, [&] {
      WaitUntilFramed(dialog);
      frame = dialog.frameGeometry();
      dialog.done(1);
    });
    platform::PlaceCentred(dialog, QSize(396, 264));
    dialog.exec();
    EXPECT_EQ(frame.size(), QSize(396, 264)) << "show " << shown;
    ExpectFrameCentred(frame, *dialog.screen());
  }
}

}  // namespace
