#include "platform/SheetView.h"

#include <QAccessible>
#include <QItemSelection>
#include <limits>

#include "platform/SheetAccessible.h"

namespace platform {

namespace {

// The accessible child number of a cell as Qt's table interface counts them
// (row and column headers first), or -1 when it does not fit in an int.
int AccessibleCellNumber(const QModelIndex& cell, int columnCount) {
  const long long number =
      (static_cast<long long>(cell.row()) + 1) * (static_cast<long long>(columnCount) + 1) + cell.column() + 1;
  return number <= std::numeric_limits<int>::max() ? static_cast<int>(number) : -1;
}

void TellFirstCell(QTableView& view, const QItemSelection& ranges, QAccessible::Event change) {
  if (ranges.isEmpty()) return;
  QAccessibleEvent event(&view, change);
  event.setChild(AccessibleCellNumber(ranges.first().topLeft(), view.model()->columnCount()));
  QAccessible::updateAccessibility(&event);
}

}  // namespace

SheetView::SheetView(QWidget* parent) : QTableView(parent) { InstallSheetAccessibility(); }

void SheetView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  if (QAccessible::isActive()) {
    TellFirstCell(*this, selected, QAccessible::SelectionAdd);
    TellFirstCell(*this, deselected, QAccessible::SelectionRemove);
  }
  // Past QTableView's own, which would list the indexes.
  QAbstractItemView::selectionChanged(selected, deselected);
}

}  // namespace platform
