// The grid of one sheet of the built-in spreadsheet.
#pragma once

#include <QTableView>

#include <optional>

namespace platform {

// A table view with the keys of a spreadsheet: Ctrl+arrow to the edge of the
// data, Ctrl+Home and Ctrl+End to A1 and the last used cell, with Shift
// extending the selection there from its anchor, the corner opposite the
// current cell, as with any cursor key; Shift+Space and Ctrl+Space select the rows
// and the columns of the selection; Ctrl+A selects all, the current cell
// staying where it is.
//
// It tells assistive tools about a selection by its ranges: QTableView names
// the first selected cell by listing every selected index, which on a sheet
// of a million rows by sixteen thousand columns runs out of memory when a
// screen reader is on and the user selects all.
class SheetView : public QTableView {
  Q_OBJECT

 public:
  explicit SheetView(QWidget* parent = nullptr);

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;
  void keyPressEvent(QKeyEvent* event) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

 private:
  // The cursor movement of a key, if it moves the cursor.
  static std::optional<CursorAction> CursorActionOf(int key);
  // Moves the current cell as the key moves it without Shift and selects
  // from the selection's anchor to there.
  void ExtendSelection(CursorAction action, Qt::KeyboardModifiers modifiers);
  // Selects whole rows (or columns) across the selected range holding the current cell.
  void SelectLines(Qt::Orientation lines);
};

}  // namespace platform
