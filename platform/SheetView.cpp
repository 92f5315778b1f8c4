/*
 * Turns spreadsheet keys into moves and selections on a QTableView. keyPressEvent takes
 * select-all, the Space chords and Shift with a cursor key itself and leaves the rest to
 * QTableView, which calls back into moveCursor for the target and selectionCommand for what to
 * select. moveCursor asks the SheetModel where the data ends, and ExtendSelection uses it too, so
 * a key goes to the same cell with or without Shift. Selection changes reach assistive tools as at
 * most one added and one removed cell.
 */
#include "platform/SheetView.h"

#include <QAccessible>
#include <QItemSelection>
#include <QKeyEvent>
#include <algorithm>
#include <limits>
#include <optional>

#include "platform/SheetAccessible.h"
#include "platform/SheetModel.h"

namespace platform {

namespace {

// The accessible child number of a cell as Qt's table interface counts them
// (row and column headers first), or -1 when it does not fit in an int.
int AccessibleCellNumber(const QModelIndex& cell, int columnCount) {
  // Computed in 64 bits because the full grid has over 17 billion cells. With 16384 columns, cell
  // (0, 0) is number 16386, and from row 131064 on no number fits in an int.
  const long long number =
      (static_cast<long long>(cell.row()) + 1) * (static_cast<long long>(columnCount) + 1) + cell.column() + 1;
  return number <= std::numeric_limits<int>::max() ? static_cast<int>(number) : -1;
}

// Names the top left cell of the first range, so the cost does not grow with the size of the
// selection. No ranges, no event.
void TellFirstCell(QTableView& view, const QItemSelection& ranges, QAccessible::Event change) {
  if (ranges.isEmpty()) return;
  QAccessibleEvent event(&view, change);
  event.setChild(AccessibleCellNumber(ranges.first().topLeft(), view.model()->columnCount()));
  QAccessible::updateAccessibility(&event);
}

}  // namespace

std::optional<QAbstractItemView::CursorAction> SheetView::CursorActionOf(int key) {
  switch (key) {
    case Qt::Key_Up:
      return MoveUp;
    case Qt::Key_Down:
      return MoveDown;
    case Qt::Key_Left:
      return MoveLeft;
    case Qt::Key_Right:
      return MoveRight;
    case Qt::Key_Home:
      return MoveHome;
    case Qt::Key_End:
      return MoveEnd;
    case Qt::Key_PageUp:
      return MovePageUp;
    case Qt::Key_PageDown:
      return MovePageDown;
    default:
      return std::nullopt;
  }
}

namespace {

// The modifiers that choose what a key does; the keypad's does not.
Qt::KeyboardModifiers Chord(const QKeyEvent& event) {
  // Callers compare the result for equality, so a keypad modifier left in would make Ctrl with a
  // keypad arrow fail to match.
  return event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

}  // namespace

SheetView::SheetView(QWidget* parent) : QTableView(parent) { InstallSheetAccessibility(); }

QModelIndex SheetView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const auto* sheet = qobject_cast<const SheetModel*>(model());
  const QModelIndex current = currentIndex();
  // Without Ctrl, a current cell or a SheetModel, Qt's own movement applies.
  if (!sheet || !current.isValid() || !(modifiers & Qt::ControlModifier))
    return QTableView::moveCursor(action, modifiers);
  auto edge = [&](int rowStep, int columnStep) {
    const auto [row, column] = sheet->DataEdge(current.row(), current.column(), rowStep, columnStep);
    return sheet->index(row, column);
  };
  switch (action) {
    case MoveUp:
      return edge(-1, 0);
    case MoveDown:
      return edge(1, 0);
    case MoveLeft:
      return edge(0, -1);
    case MoveRight:
      return edge(0, 1);
    case MoveHome:
      return sheet->index(0, 0);
    case MoveEnd:
      // The last used row and column may come from different cells: texts in (9, 0) and (0, 4)
      // lead to (9, 4), which can be blank. An empty sheet gives 0 for both, hence A1.
      return sheet->index(std::max(sheet->UsedRows() - 1, 0), std::max(sheet->UsedColumns() - 1, 0));
    default:
      return QTableView::moveCursor(action, modifiers);
  }
}

QItemSelectionModel::SelectionFlags SheetView::selectionCommand(const QModelIndex& index,
                                                                const QEvent* event) const {
  // Qt moves the current cell alone on Ctrl with a cursor key; a spreadsheet
  // selects the cell it moves to.
  if (event && event->type() == QEvent::KeyPress) {
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // An exact match: Ctrl with Shift is handled by ExtendSelection, and Ctrl with Alt stays with
    // Qt.
    if (CursorActionOf(key.key()) && Chord(key) == Qt::ControlModifier)
      return QItemSelectionModel::ClearAndSelect;
  }
  return QTableView::selectionCommand(index, event);
}

void SheetView::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::SelectAll) {
    const QModelIndex current = currentIndex();
    selectAll();
    // NoUpdate puts the current cell back without disturbing the selection just made.
    selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    return;
  }
  if (event->key() == Qt::Key_Space && Chord(*event) == Qt::ShiftModifier) {
    SelectLines(Qt::Horizontal);
    return;
  }
  if (event->key() == Qt::Key_Space && Chord(*event) == Qt::ControlModifier) {
    SelectLines(Qt::Vertical);
    return;
  }
  const auto action = CursorActionOf(event->key());
  // Ctrl may be held as well; the full modifiers are passed on so that moveCursor still sees it
  // and goes to the edge of the data. Combinations with Alt fall through to QTableView.
  if (action && (Chord(*event) & Qt::ShiftModifier) && !(Chord(*event) & Qt::AltModifier)) {
    ExtendSelection(*action, event->modifiers());
    return;
  }
  QTableView::keyPressEvent(event);
}

// No anchor is stored; it is worked out from the selection at each key. With rows 2 to 5 and
// columns 1 to 3 selected and the current cell at (5, 3), the anchor is (2, 1), and Shift+Up
// selects (2, 1) to (4, 3).
void SheetView::ExtendSelection(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return;
  const QModelIndex target = moveCursor(action, modifiers);
  if (!target.isValid()) return;
  // The anchor is the corner of the selected range opposite the current cell.
  QModelIndex anchor = current;
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    if (!range.contains(current)) continue;
    const bool top = current.row() == range.top(), bottom = current.row() == range.bottom();
    const bool left = current.column() == range.left(), right = current.column() == range.right();
    // In a range one row or column wide both sides match and either choice gives the same line. A
    // current cell that is not at a corner becomes the anchor itself.
    if ((top || bottom) && (left || right))
      anchor = model()->index(top ? range.bottom() : range.top(), left ? range.right() : range.left());
    break;
  }
  // Moves the current cell without selecting, so the rectangle selected next is the whole
  // selection and the target stays its moving corner.
  selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
  // The target may have crossed to the other side of the anchor, so the corners are sorted first.
  selectionModel()->select(
      QItemSelection(model()->index(std::min(anchor.row(), target.row()),
                                    std::min(anchor.column(), target.column())),
                     model()->index(std::max(anchor.row(), target.row()),
                                    std::max(anchor.column(), target.column()))),
      QItemSelectionModel::ClearAndSelect);
  scrollTo(target);
}

void SheetView::SelectLines(Qt::Orientation lines) {
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return;
  // Starts as the current cell alone, for when no selected range holds it.
  QItemSelectionRange range(current);
  for (const QItemSelectionRange& selected : selectionModel()->selection())
    if (selected.contains(current)) range = selected;
  const int lastRow = model()->rowCount() - 1, lastColumn = model()->columnCount() - 1;
  // With B3:D6 selected, Horizontal gives rows 3 to 6 across the full width and Vertical gives
  // columns B to D over the full height. Other selected ranges are dropped.
  const QItemSelection whole =
      lines == Qt::Horizontal
          ? QItemSelection(model()->index(range.top(), 0), model()->index(range.bottom(), lastColumn))
          : QItemSelection(model()->index(0, range.left()), model()->index(lastRow, range.right()));
  selectionModel()->select(whole, QItemSelectionModel::ClearAndSelect);
}

void SheetView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  // No events are built while accessibility is inactive.
  if (QAccessible::isActive()) {
    TellFirstCell(*this, selected, QAccessible::SelectionAdd);
    TellFirstCell(*this, deselected, QAccessible::SelectionRemove);
  }
  // Past QTableView's own, which would list the indexes.
  QAbstractItemView::selectionChanged(selected, deselected);
}

}  // namespace platform
