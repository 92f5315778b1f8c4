/*
 * Presents the sheet's grid to assistive technology as a table whose children are the cells now in
 * the viewport, numbered row by row. Cell objects are made on demand, owned by Qt's accessibility
 * cache and remembered here by id under their row and column, until a model change or the end of
 * the table deletes them. Selection is not stored: queries read the ranges of the view's selection
 * model, and the select and unselect calls change that same model. A factory registered with Qt
 * creates the table object for a SheetView.
 */
#include "platform/SheetAccessible.h"

#include <algorithm>
#include <limits>

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>

#include "platform/SheetView.h"

namespace platform {

namespace {

constexpr auto Select = QItemSelectionModel::Select;
constexpr auto Deselect = QItemSelectionModel::Deselect;
constexpr auto Rows = QItemSelectionModel::Rows;
constexpr auto Columns = QItemSelectionModel::Columns;

// One cell of the grid; it lives in the accessibility cache, which deletes it.
class SheetCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  // The view is held by a QPointer, which turns null when the view is destroyed; parent() and
  // table() hand out the table only while it is set.
  SheetCellAccessible(SheetAccessible& table, int row, int column)
      : table_(table), view_(table.View()), row_(row), column_(column) {}

  bool isValid() const override { return view_ && Index().isValid(); }
  // A cell has no QObject of its own, so it is registered with Qt and found again by id.
  QObject* object() const override { return nullptr; }
  QAccessibleInterface* parent() const override { return view_ ? &table_ : nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value)) return {};
    return Index().data(Qt::DisplayRole).toString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    // visualRect counts from the viewport's corner, while accessibility wants screen coordinates.
    const QRect inViewport = view_->visualRect(Index());
    return QRect(view_->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size());
  }
  QAccessible::Role role() const override { return QAccessible::Cell; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) return s;
    s.selectable = true;
    s.focusable = true;
    s.selected = isSelected();
    s.focused = view_->hasFocus() && view_->currentIndex() == Index();
    // A cell object outlives scrolling, so one that has left the viewport stays valid and is
    // reported as invisible.
    s.invisible = !view_->viewport()->rect().intersects(view_->visualRect(Index()));
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    // The result travels as void*, so the cast must first pick the right base: the two bases lie
    // at different addresses in the object.
    return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this)
                                                   : nullptr;
  }

  bool isSelected() const override {
    return isValid() && view_->selectionModel()->isSelected(Index());
  }
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return column_; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return view_ ? &table_ : nullptr; }

 private:
  // Looked up anew on every call, since a QModelIndex must not be kept across model changes. The
  // view must still exist; isValid() tests that first.
  QModelIndex Index() const { return view_->model()->index(row_, column_); }

  SheetAccessible& table_;
  QPointer<SheetView> view_;
  int row_, column_;
};

// Totals are summed in long long and capped here: 100,000 by 30,000 selected cells are
// 3,000,000,000, reported as 2,147,483,647.
int Saturated(long long n) {
  return static_cast<int>(std::min<long long>(n, std::numeric_limits<int>::max()));
}

QAccessibleInterface* SheetFactory(const QString& className, QObject* object) {
  // Null tells Qt that this factory does not handle the class, so that it goes on looking
  // elsewhere.
  if (className != QLatin1String(SheetView::staticMetaObject.className())) return nullptr;
  return new SheetAccessible(static_cast<SheetView*>(object));
}

}  // namespace

SheetAccessible::SheetAccessible(SheetView* view) : QAccessibleWidget(view, QAccessible::Table) {}

// The cells hold a reference to this table, so they must leave the cache before it goes.
SheetAccessible::~SheetAccessible() { ForgetCells(); }

SheetView* SheetAccessible::View() const { return static_cast<SheetView*>(widget()); }

void* SheetAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

// The first row and column in the viewport and how many of each follow. Rows 5 to 24 and columns 2
// to 7 give {5, 20, 2, 6}, hence 120 children.
SheetAccessible::Shown SheetAccessible::ShownCells() const {
  const SheetView* view = View();
  const QRect area = view->viewport()->rect();
  const int top = view->rowAt(area.top()), left = view->columnAt(area.left());
  // rowAt and columnAt give -1 where there is no cell, as in an empty grid.
  if (top < 0 || left < 0) return {};
  int bottom = view->rowAt(area.bottom()), right = view->columnAt(area.right());
  // The grid ends above the viewport's lower edge, so its last row is the last one shown; the same
  // goes for columns below.
  if (bottom < 0) bottom = view->model()->rowCount() - 1;
  if (right < 0) right = view->model()->columnCount() - 1;
  return {top, bottom - top + 1, left, right - left + 1};
}

int SheetAccessible::childCount() const {
  const Shown shown = ShownCells();
  return shown.rows * shown.columns;
}

QAccessibleInterface* SheetAccessible::child(int index) const {
  const Shown shown = ShownCells();
  // This test also protects the division below: with no columns shown, no index passes it.
  if (index < 0 || index >= shown.rows * shown.columns) return nullptr;
  // With rows from 5 and six columns from 2, index 14 is row 5 + 2 = 7, column 2 + 2 = 4.
  return cellAt(shown.firstRow + index / shown.columns, shown.firstColumn + index % shown.columns);
}

int SheetAccessible::indexOfChild(const QAccessibleInterface* child) const {
  // The const_cast is needed because tableCellInterface() is not a const method.
  const auto* cell = child ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
  if (!cell) return -1;
  const Shown shown = ShownCells();
  const int row = cell->rowIndex() - shown.firstRow, column = cell->columnIndex() - shown.firstColumn;
  if (row < 0 || row >= shown.rows || column < 0 || column >= shown.columns) return -1;
  // The inverse of child(): row 7, column 4 in the example there gives 2 * 6 + 2 = 14. Cells
  // scrolled out of view have already returned -1.
  return row * shown.columns + column;
}

QAccessibleInterface* SheetAccessible::childAt(int x, int y) const {
  const SheetView* view = View();
  const QPoint inViewport = view->viewport()->mapFromGlobal(QPoint(x, y));
  const QModelIndex index = view->indexAt(inViewport);
  return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
}

// Reuses the cell object already made for this place, so repeated requests give the same
// interface. The place may lie outside the viewport, as selected cells can.
QAccessibleInterface* SheetAccessible::cellAt(int row, int column) const {
  if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return nullptr;
  const auto key = std::make_pair(row, column);
  // The id is looked up in Qt's cache rather than a pointer being kept; if the cache no longer has
  // the cell, a new one replaces the entry.
  if (const auto known = cells_.find(key); known != cells_.end())
    if (QAccessibleInterface* cell = QAccessible::accessibleInterface(known->second)) return cell;
  auto* cell = new SheetCellAccessible(*const_cast<SheetAccessible*>(this), row, column);
  // Registering hands ownership to the cache; the id is what ForgetCells() later deletes it by.
  cells_[key] = QAccessible::registerAccessibleInterface(cell);
  return cell;
}

void SheetAccessible::ForgetCells() {
  for (const auto& [place, id] : cells_) QAccessible::deleteAccessibleInterface(id);
  cells_.clear();
}

int SheetAccessible::selectedCellCount() const {
  // Works from range sizes without visiting cells; the product is widened first, as it can exceed
  // an int.
  long long cells = 0;
  for (const QItemSelectionRange& range : View()->selectionModel()->selection())
    cells += static_cast<long long>(range.height()) * range.width();
  return Saturated(cells);
}

QList<QAccessibleInterface*> SheetAccessible::selectedCells() const {
  QList<QAccessibleInterface*> listed;
  for (const QItemSelectionRange& range : View()->selectionModel()->selection())
    for (int row = range.top(); row <= range.bottom(); ++row)
      for (int column = range.left(); column <= range.right(); ++column) {
        // Bounds the cell objects created for a huge selection; selectedCellCount() still gives
        // the full number, so the two can differ.
        if (listed.size() == ListedSelectionLimit) return listed;
        listed.push_back(cellAt(row, column));
      }
  return listed;
}

QString SheetAccessible::columnDescription(int column) const {
  return View()->model()->headerData(column, Qt::Horizontal).toString();
}

QString SheetAccessible::rowDescription(int row) const {
  return View()->model()->headerData(row, Qt::Vertical).toString();
}

int SheetAccessible::columnCount() const { return View()->model()->columnCount(); }
int SheetAccessible::rowCount() const { return View()->model()->rowCount(); }

// Whole rows and columns are those of ranges spanning the grid.
int SheetAccessible::selectedRowCount() const {
  // With ten columns, a range over columns 0 to 9 and rows 3 to 5 adds 3; one over columns 0 to 8
  // adds nothing.
  long long rows = 0;
  for (const QItemSelectionRange& range : View()->selectionModel()->selection())
    if (range.left() == 0 && range.width() == columnCount()) rows += range.height();
  return Saturated(rows);
}

int SheetAccessible::selectedColumnCount() const {
  long long columns = 0;
  for (const QItemSelectionRange& range : View()->selectionModel()->selection())
    if (range.top() == 0 && range.height() == rowCount()) columns += range.width();
  return Saturated(columns);
}

// Stops at ListedSelectionLimit rows, while selectedRowCount() goes on counting.
QList<int> SheetAccessible::selectedRows() const {
  QList<int> listed;
  for (const QItemSelectionRange& range : View()->selectionModel()->selection())
    if (range.left() == 0 && range.width() == columnCount())
      for (int row = range.top(); row <= range.bottom() && listed.size() < ListedSelectionLimit; ++row)
        listed.push_back(row);
  return listed;
}

QList<int> SheetAccessible::selectedColumns() const {
  QList<int> listed;
  for (const QItemSelectionRange& range : View()->selectionModel()->selection())
    if (range.top() == 0 && range.height() == rowCount())
      for (int column = range.left(); column <= range.right() && listed.size() < ListedSelectionLimit; ++column)
        listed.push_back(column);
  return listed;
}

bool SheetAccessible::isRowSelected(int row) const {
  for (const QItemSelectionRange& range : View()->selectionModel()->selection())
    if (range.left() == 0 && range.width() == columnCount() && range.top() <= row && row <= range.bottom())
      return true;
  return false;
}

bool SheetAccessible::isColumnSelected(int column) const {
  for (const QItemSelectionRange& range : View()->selectionModel()->selection())
    if (range.top() == 0 && range.height() == rowCount() && range.left() <= column && column <= range.right())
      return true;
  return false;
}

// Select comes without Clear, so the row joins what is already selected.
bool SheetAccessible::selectRow(int row) { return ChangeWhole(row, rowCount(), Select | Rows); }
bool SheetAccessible::selectColumn(int column) { return ChangeWhole(column, columnCount(), Select | Columns); }
bool SheetAccessible::unselectRow(int row) { return ChangeWhole(row, rowCount(), Deselect | Rows); }
bool SheetAccessible::unselectColumn(int column) {
  return ChangeWhole(column, columnCount(), Deselect | Columns);
}

// Shared by the four calls above; a place outside the grid returns false and leaves the selection
// alone.
bool SheetAccessible::ChangeWhole(int place, int count, QItemSelectionModel::SelectionFlags change) {
  if (place < 0 || place >= count) return false;
  // One cell is enough, since the Rows or Columns flag widens the change to its whole row or
  // column. The same flag tells whether place is a row or a column.
  const QModelIndex first = change & Rows ? View()->model()->index(place, 0) : View()->model()->index(0, place);
  View()->selectionModel()->select(first, change);
  return true;
}

// Cells are keyed by position, which an inserted or removed row would shift, so any change drops
// them all and cellAt() makes new ones when asked.
void SheetAccessible::modelChange(QAccessibleTableModelChangeEvent*) { ForgetCells(); }

// Repeated calls do nothing more. installFactory returns no value, so the comma expression
// supplies one for the static.
void InstallSheetAccessibility() {
  // Qt keeps its factories for the whole process; this one is registered once.
  static const bool installed = (QAccessible::installFactory(SheetFactory), true);
  (void)installed;
}

}  // namespace platform
