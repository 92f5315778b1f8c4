// The built-in sheet with a screen reader's bridge on: selecting every cell
// of the grid (a million rows by sixteen thousand columns) must not list the
// cells one by one.
#include <gtest/gtest.h>

#include <cstdio>

#include <sys/resource.h>

#include <QAccessible>
#include <QApplication>
#include <QTableView>
#include <QTest>

#include "platform/BuiltinSheetWindow.h"
#include "platform/SheetModel.h"

namespace {

long ResidentMegabytes() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * 4096 / (1024 * 1024);
}

TEST(SheetAccessibility, SelectingTheWholeGridStaysSmall) {
#if !defined(__SANITIZE_ADDRESS__)
  // Listing the cells would take gigabytes: fail at once instead of swapping.
  const rlimit limit{4L << 30, 4L << 30};
  ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
#endif
  platform::BuiltinSheetWindow window;
  window.NewWorkbook();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 30000));
  ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 30000))
      << "the accessibility bridge did not come up";
  QTableView& view = *window.ActiveView();
  view.setFocus();
  QApplication::processEvents();

  const long before = ResidentMegabytes();
  QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
  QApplication::processEvents();
  const long grown = ResidentMegabytes() - before;

  EXPECT_EQ(window.SelectedRowCount(), window.ActiveSheet()->rowCount());
  // What a screen reader asks next about the selection.
  QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(&view)->tableInterface();
  ASSERT_NE(table, nullptr);
  EXPECT_GT(table->selectedCellCount(), 0);
  EXPECT_FALSE(table->selectedCells().isEmpty());
  EXPECT_LT(ResidentMegabytes() - before, 200) << "megabytes, " << grown << " after the selection";
}

}  // namespace
