// The sheet's grid as assistive tools see it: a table whose selection is
// counted by its ranges and listed only up to a cap, since a selection can
// hold every one of the sheet's 17 billion cells.
#pragma once

#include <map>
#include <utility>

#include <QAccessibleWidget>
#include <QItemSelectionModel>

namespace platform {

class SheetView;

class SheetAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  // At most this many cells, rows or columns are listed for a selection.
  static constexpr int ListedSelectionLimit = 1000;

  explicit SheetAccessible(SheetView* view);
  ~SheetAccessible() override;

  void* interface_cast(QAccessible::InterfaceType type) override;

  // Children are the cells the viewport shows, row by row.
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override;
  int selectedCellCount() const override;
  QList<QAccessibleInterface*> selectedCells() const override;
  QString columnDescription(int column) const override;
  QString rowDescription(int row) const override;
  int selectedColumnCount() const override;
  int selectedRowCount() const override;
  int columnCount() const override;
  int rowCount() const override;
  QList<int> selectedColumns() const override;
  QList<int> selectedRows() const override;
  bool isColumnSelected(int column) const override;
  bool isRowSelected(int row) const override;
  bool selectRow(int row) override;
  bool selectColumn(int column) override;
  bool unselectRow(int row) override;
  bool unselectColumn(int column) override;
  void modelChange(QAccessibleTableModelChangeEvent* event) override;

  SheetView* View() const;

 private:
  struct Shown {
    int firstRow = 0, rows = 0, firstColumn = 0, columns = 0;
  };
  Shown ShownCells() const;
  // Selects or deselects the whole row or column `place` of `count`.
  bool ChangeWhole(int place, int count, QItemSelectionModel::SelectionFlags change);
  void ForgetCells();

  // Interfaces handed out for cells, kept until the model changes or the
  // table goes, as the accessibility cache expects.
  mutable std::map<std::pair<int, int>, QAccessible::Id> cells_;
};

// Makes every SheetView appear to assistive tools through SheetAccessible.
void InstallSheetAccessibility();

}  // namespace platform
