// Windows placed by their frames under a real window manager: the main form
// shown by the shell and a dialog of a given outer size both end up with
// their frames centred on the screen, once the manager has framed them; and
// where a frame goes beside another window's.
#include <gtest/gtest.h>

#include <QDialog>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <optional>
#include <vector>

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
// frame, for half a minute at most; the frame as the window system then has it.
template <class Placed>
QRect FrameOnceFramedAnd(QWidget& window, Placed placed) {
  const bool settled = QTest::qWaitFor([&] {
    const QWindow* handle = window.windowHandle();
    return handle && handle->isExposed() && !handle->frameMargins().isNull() &&
           placed(handle->frameGeometry());
  }, 30000);
  if (!settled) ADD_FAILURE() << "the window was not framed and placed within 30 s";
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

// Where a window of 600x400 (at least 300x200) goes beside a window in the
// middle of a 1280x1024 screen, or of a smaller one.
TEST(WindowPlacement, AFrameBesideAnotherGoesWhereThereIsMostRoom) {
  struct Case {
    const char* what;
    QRect keepClear;
    QRect area;
    int cascade;
    std::optional<QRect> frame;
  };
  const QSize outer(600, 400), minimum(300, 200);
  const QRect screen(0, 0, 1280, 1024);
  const std::vector<Case> cases = {
      {"the whole size left of it, level with it", {700, 300, 240, 380}, screen, 0,
       QRect(100, 300, 600, 400)},
      {"above it, centred on it, where the sides are narrow", {340, 600, 600, 380}, screen, 0,
       QRect(340, 200, 600, 400)},
      {"shrunk to the widest strip", {340, 250, 600, 600}, screen, 0, QRect(340, 0, 600, 250)},
      {"kept inside the screen", {900, 50, 240, 380}, screen, 0, QRect(300, 50, 600, 400)},
      {"a further window a step on", {700, 300, 240, 380}, screen, 1, QRect(132, 332, 568, 400)},
      {"no room", {200, 150, 880, 724}, screen, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<QRect> frame = platform::FrameBeside(c.keepClear, outer, minimum, c.area, c.cascade);
    ASSERT_EQ(frame.has_value(), c.frame.has_value());
    if (!frame) continue;
    EXPECT_EQ(*frame, *c.frame) << frame->x() << "," << frame->y() << " " << frame->width() << "x"
                                << frame->height();
    EXPECT_FALSE(frame->intersects(c.keepClear));
    EXPECT_TRUE(c.area.contains(*frame));
  }
}

}  // namespace
