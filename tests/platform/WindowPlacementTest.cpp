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

bool FrameCentred(const QRect& frame, const QScreen& screen) {
  const QRect area = screen.geometry();
  return std::abs(frame.center().x() - area.center().x()) <= 1 &&
         std::abs(frame.center().y() - area.center().y()) <= 1;
}

// Waits until the manager has framed the window and `placed` holds of its
// frame, for a few seconds at most; the frame as the window system then has it.
template <class Placed>
QRect FrameOnceFramedAnd(QWidget& window, Placed placed) {
  const bool settled = QTest::qWaitFor([&] {
    const QWindow* handle = window.windowHandle();
    return handle && handle->isExposed() && !handle->frameMargins().isNull() &&
           placed(handle->frameGeometry());
  }, 5000);
  if (!settled) ADD_FAILURE() << "the window was not framed and placed within 5 s";
  return window.windowHandle()->frameGeometry();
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
  bool centred = false;
  QTimer::singleShot(0, &main, [&] {
    frame = FrameOnceFramedAnd(main, [&](const QRect& f) { return FrameCentred(f, *main.screen()); });
    margins = main.windowHandle()->frameMargins();
    centred = FrameCentred(frame, *main.screen());
    main.close();
  });
  app.Run();
  EXPECT_GT(margins.top(), 0) << "no frame: not under a window manager";
  EXPECT_TRUE(centred) << "frame at " << frame.left() << "," << frame.top();
}

// With another framed window about, the frame's margins are known before the
// dialog is framed itself; the first show must still end up centred.
TEST(WindowPlacement, ADialogGetsItsOuterSizeAndIsCentredEachTimeItIsShown) {
  platform::Application app(argc, argv);
  Form main;
  main.show();
  FrameOnceFramedAnd(main, [](const QRect&) { return true; });
  QDialog dialog;
  for (int shown = 0; shown < 2; ++shown) {
    QRect frame;
    QSize client;
    QMargins margins;
    QTimer::singleShot(0, &dialog, [&] {
      frame = FrameOnceFramedAnd(dialog, [&](const QRect& f) {
        return f.size() == QSize(396, 264) && FrameCentred(f, *dialog.screen());
      });
      client = dialog.size();
      margins = dialog.windowHandle()->frameMargins();
      dialog.done(1);
    });
    platform::PlaceCentred(dialog, QSize(396, 264));
    dialog.exec();
    EXPECT_EQ(frame.size(), QSize(396, 264)) << "show " << shown << " client " << client.width() << "x"
                                             << client.height() << " margins " << margins.left() << " "
                                             << margins.top() << " " << margins.right() << " " << margins.bottom();
    EXPECT_TRUE(FrameCentred(frame, *dialog.screen())) << "frame at " << frame.left() << "," << frame.top();
  }
}

}  // namespace
