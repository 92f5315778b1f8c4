// The sheet's grid as a screen reader queries it: cells by place with their
// texts, and selections counted and listed without visiting every cell.
#include <gtest/gtest.h>

#include <climits>

#include <sys/resource.h>

#include <QAccessible>
#include <QApplication>
#include <QItemSelectionModel>
#include <QTableView>

#include "platform/BuiltinSheetWindow.h"
#include "platform/SheetAccessible.h"
#include "platform/SheetModel.h"

namespace {

// Reads the grid of a shown sheet window through Qt's table accessibility interface. The
// constructor opens a workbook, lets the show events run, then writes texts at (1, 1) and (2, 2),
// which the tests look up again. Tests change the selection through the view or through the
// interface and read the outcome from the interface. The fixture deletes neither pointer, and both
// are of use only while the window lives.
class SheetAccessibleTest : public testing::Test {
 protected:
  SheetAccessibleTest() {
    window.NewWorkbook();
    window.resize(800, 600);
    window.show();
    QApplication::processEvents();
    view = window.ActiveView();
    window.ActiveSheet()->WriteText(1, 1, "55.1");
    window.ActiveSheet()->WriteText(2, 2, "37.6");
    table = QAccessible::queryAccessibleInterface(view)->tableInterface();
  }

  // Both corners are inclusive and the earlier selection is replaced: (1, 1) to (2, 2) selects
  // four cells.
  void Select(int top, int left, int bottom, int right) {
    const QAbstractItemModel& model = *view->model();
    view->selectionModel()->select(QItemSelection(model.index(top, left), model.index(bottom, right)),
                                   QItemSelectionModel::ClearAndSelect);
  }

  platform::BuiltinSheetWindow window;
  QTableView* view = nullptr;
  QAccessibleTableInterface* table = nullptr;
};

TEST_F(SheetAccessibleTest, CellsAreFoundByPlaceAndAmongTheShownChildren) {
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rowCount(), window.ActiveSheet()->rowCount());
  EXPECT_EQ(table->columnCount(), window.ActiveSheet()->columnCount());
  QAccessibleInterface* cell = table->cellAt(1, 1);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->text(QAccessible::Value), QStringLiteral("55.1"));
  EXPECT_EQ(cell->role(), QAccessible::Cell);
  EXPECT_EQ(table->cellAt(1, 1), cell) << "one interface per cell";
  EXPECT_EQ(table->columnDescription(1), QStringLiteral("B"));
  EXPECT_EQ(table->cellAt(-1, 0), nullptr);

  QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(view);
  const int index = grid->indexOfChild(cell);
  ASSERT_GE(index, 0);
  EXPECT_EQ(grid->child(index), cell);
  EXPECT_LT(grid->childCount(), 10000) << "only the cells on screen are children";
}

TEST_F(SheetAccessibleTest, ASmallSelectionIsListedCellByCell) {
  Select(1, 1, 2, 2);
  EXPECT_EQ(table->selectedCellCount(), 4);
  const QList<QAccessibleInterface*> cells = table->selectedCells();
  ASSERT_EQ(cells.size(), 4);
  // The first and last of the four are the corners (1, 1) and (2, 2) whether the list runs by rows
  // or by columns, so this leaves the order open.
  EXPECT_EQ(cells[0]->text(QAccessible::Value), QStringLiteral("55.1"));
  EXPECT_EQ(cells[3]->text(QAccessible::Value), QStringLiteral("37.6"));
  EXPECT_TRUE(cells[0]->tableCellInterface()->isSelected());
  // Row 1 has only two of its columns selected, and a row counts as selected only when the whole
  // of it is.
  EXPECT_EQ(table->selectedRowCount(), 0);
  EXPECT_FALSE(table->isRowSelected(1));
}

TEST_F(SheetAccessibleTest, AssistiveToolsSelectAndUnselectWholeRowsAndColumns) {
  EXPECT_TRUE(table->selectRow(3));
  EXPECT_TRUE(table->isRowSelected(3));
  EXPECT_EQ(table->selectedRows(), QList<int>{3});
  EXPECT_TRUE(table->unselectRow(3));
  EXPECT_FALSE(table->isRowSelected(3));
  EXPECT_TRUE(table->selectColumn(2));
  EXPECT_TRUE(table->isColumnSelected(2));
  EXPECT_EQ(table->selectedColumnCount(), 1);
  EXPECT_TRUE(table->unselectColumn(2));
  EXPECT_FALSE(table->isColumnSelected(2));
  // Rows are counted from 0, so rowCount() is one past the last row and must be refused, as must
  // -1.
  EXPECT_FALSE(table->selectRow(table->rowCount()));
  EXPECT_FALSE(table->selectColumn(-1));
}

TEST_F(SheetAccessibleTest, TheWholeGridSelectedIsCountedAndListedUpToTheCap) {
#if !defined(__SANITIZE_ADDRESS__)
  // Listing the cells would take gigabytes: fail at once instead of swapping.
  const rlimit limit{4L << 30, 4L << 30};
  // The limit is on address space, 4 GiB, and stays on the process after this test.
  ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
#endif
  view->selectAll();
  // The interface counts in int, whose largest value is 2147483647, so the product of rows and
  // columns has to stop there rather than wrap round.
  EXPECT_EQ(table->selectedCellCount(), INT_MAX) << "17 billion cells, saturated";
  EXPECT_EQ(table->selectedCells().size(), platform::SheetAccessible::ListedSelectionLimit);
  EXPECT_EQ(table->selectedRowCount(), table->rowCount());
  EXPECT_EQ(table->selectedColumnCount(), table->columnCount());
  // The cap cuts the lists only: the row count above is still the full one.
  EXPECT_EQ(table->selectedRows().size(), platform::SheetAccessible::ListedSelectionLimit);
  EXPECT_TRUE(table->isRowSelected(table->rowCount() - 1));
  EXPECT_TRUE(table->isColumnSelected(0));
}

}  // namespace
