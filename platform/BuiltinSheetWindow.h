// The built-in spreadsheet's window: one workbook of sheets shown as tabs,
// each a grid with row and column headers, edited in place, exchanging
// tab-separated text through the clipboard and stored as CSV files.
#pragma once

#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <vector>

#include "platform/BuiltinSheetFile.h"

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QShortcut;
class QStackedWidget;
class QTabWidget;
class QTableView;

namespace platform {

class SheetModel;

class BuiltinSheetWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit BuiltinSheetWindow(QWidget* parent = nullptr);
  ~BuiltinSheetWindow() override;

  // A new workbook with one empty sheet, after the open one is closed.
  // False when the user keeps the open workbook.
  bool NewWorkbook();
  // Closes the workbook, asking to save each sheet with unsaved changes.
  // False when the user cancels; the workbook then stays open.
  bool CloseWorkbook();
  bool HasWorkbook() const;

  // The active sheet and its grid; null without a workbook.
  SheetModel* ActiveSheet() const;
  QTableView* ActiveView() const;
  void AddSheet();

  // The rows of the first range of the active sheet's selection; 0 when
  // nothing is selected.
  std::int32_t SelectedRowCount() const;

  // The selection as tab-separated text, clipped to the cells in use but
  // never to less than its first cell.
  void CopySelection();
  // Tab-separated text from the clipboard from the top-left cell of the
  // selected range holding the current cell; the pasted block becomes the selection.
  void Paste();
  void ClearSelection();

  // Opens a CSV file as a new sheet. False and a message box when it cannot be read.
  bool OpenCsv(const QString& path);
  // Saves the active sheet to its file, asking for a name when it has none.
  bool SaveActiveSheet();
  bool SaveActiveSheetAs();
  // Call before the window is first shown: places it beside the program's
  // other windows where the screen has room, each further sheet window a step
  // further on, so that none covers the main window.
  void PlaceBesideOtherWindows();

  // True while a sheet is being written to its file: the sheet must not change.
  bool Saving() const { return saving_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  int ColumnWidth() const;
  SheetModel* AddSheetNamed(const QString& name);
  bool SaveSheet(int index, const QString& path);
  // Writes the sheet with its progress in the status bar and a button there
  // that cancels; the window takes no commands meanwhile.
  SheetFileSave WriteWithProgress(const SheetModel& model, const QString& path);
  bool SaveSheetAskingName(int index);
  void ChooseAndOpenCsv();
  // Gives the keyboard to the active sheet's grid, at its current cell, as
  // every spreadsheet does once a sheet is shown.
  void FocusActiveGrid();
  void UpdateTitles();

  QStackedWidget* stack_;
  QAction* copyAction_ = nullptr;
  QAction* pasteAction_ = nullptr;
  QAction* clearAction_ = nullptr;
  std::vector<QAction*> actions_;
  QProgressBar* saveProgress_;
  QPushButton* cancelSaveButton_;
  QShortcut* cancelSaveKey_;
  bool saving_ = false;
  bool cancelRequested_ = false;
  QLabel* noWorkbook_;
  QTabWidget* tabs_ = nullptr;
  std::vector<SheetModel*> sheets_;
  int workbookNumber_ = 0;
  int sheetNumber_ = 0;
};

}  // namespace platform
