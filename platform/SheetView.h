// The grid of one sheet of the built-in spreadsheet.
#pragma once

#include <QTableView>

namespace platform {

// A table view that tells assistive tools about a selection by its ranges.
// QTableView names the first selected cell by listing every selected index,
// which on a sheet of a million rows by sixteen thousand columns runs out
// of memory when a screen reader is on and the user selects all.
class SheetView : public QTableView {
  Q_OBJECT

 public:
  explicit SheetView(QWidget* parent = nullptr);

 protected:
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
};

}  // namespace platform
