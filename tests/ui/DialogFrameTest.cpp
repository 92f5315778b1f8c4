// The dialog's frame as the window system is asked for it: the same frame
// functions and decorations as the main window's, minimise and maximise
// buttons included (the Motif hints every window manager reads).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <QTest>
#include <QTimer>

#include "tests/ui/Windows.h"

namespace {

// The frame a window asks the window manager for: its Motif hints as xprop
// prints them (flags, functions, decorations, ...).
std::string FrameHints(const QWidget& window) {
  const std::string command =
      "xprop -id " + std::to_string(window.winId()) + " -notype _MOTIF_WM_HINTS 2>&1";
  std::string actions;
  if (FILE* out = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out)) actions += buffer;
    pclose(out);
  }
  return actions;
}

TEST(DialogFrame, AsksForTheMainWindowsFrame) {
  Windows w;
  w.form1.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.form1, 30000));
  QTest::qWait(200);
  const std::string main = FrameHints(w.form1);

  std::string dialog;
  QTimer::singleShot(0, &w.form2, [&] {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w.form2, 30000));
    QTest::qWait(200);
    dialog = FrameHints(w.form2);
    w.form2.BitBtn1->click();
  });
  w.form2.ShowModal();

  ASSERT_NE(main.find("_MOTIF_WM_HINTS = "), std::string::npos) << main;
  EXPECT_EQ(dialog, main);
}

}  // namespace
