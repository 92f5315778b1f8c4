/*
 * Carries the calls of the spreadsheet interface to one sheet window. They go through LiveWindow,
 * which turns a window the user has closed into NoAutomationObject, and the cell calls go on to
 * the active sheet's model. Callers count rows and columns from 1, the model from 0. Calls that
 * change the workbook are refused during a save, because the save processes events and so can let
 * them in halfway.
 */
#include "platform/BuiltinSheet.h"

#include <string>

#include "platform/SheetModel.h"

namespace platform {

using sheet::AutomationError;
using sheet::CellValue;
using sheet::NoAutomationObject;
using sheet::SpreadsheetApplication;
using sheet::SpreadsheetLauncher;

namespace {

class BuiltinSheetLauncher : public SpreadsheetLauncher {
 public:
  std::unique_ptr<SpreadsheetApplication> Create() override {
    return std::make_unique<BuiltinSheetApplication>();
  }
};

// Rows and columns are counted from 1 and must lie on the grid.
void CheckCell(std::int32_t row, std::int32_t column) {
  if (row < 1 || row > SheetModel::kRows || column < 1 || column > SheetModel::kColumns)
    throw AutomationError("Cell (" + std::to_string(row) + ", " + std::to_string(column) +
                          ") lies outside the sheet");
}

// The window takes no changes while it writes a file, as an office rejects
// calls while it is busy.
void CheckNotSaving(const BuiltinSheetWindow& window) {
  if (window.Saving())
    throw AutomationError("Call was rejected by callee: the sheet is being saved to its file");
}

}  // namespace

// The window has no parent and deletes itself on closing; window_ is a QPointer and becomes null
// then.
BuiltinSheetApplication::BuiltinSheetApplication() : window_(new BuiltinSheetWindow) {}

BuiltinSheetWindow& BuiltinSheetApplication::LiveWindow() const {
  if (!window_) throw NoAutomationObject();
  return *window_;
}

SheetModel& BuiltinSheetApplication::ActiveSheet() const {
  SheetModel* sheet = LiveWindow().ActiveSheet();
  if (!sheet) throw NoAutomationObject();
  return *sheet;
}

void BuiltinSheetApplication::Show() {
  BuiltinSheetWindow& window = LiveWindow();
  // A window already on screen keeps the place the user gave it.
  if (!window.isVisible()) window.PlaceBesideOtherWindows();
  window.show();
  window.raise();
  window.activateWindow();
}

void BuiltinSheetApplication::AddWorkbook() {
  // Checked before NewWorkbook, which would close the workbook and delete the model the save is
  // still reading.
  CheckNotSaving(LiveWindow());
  if (!LiveWindow().NewWorkbook()) throw AutomationError("The open workbook was kept");
}

std::int32_t BuiltinSheetApplication::SelectedRowCount() {
  BuiltinSheetWindow& window = LiveWindow();
  if (!window.HasWorkbook()) throw NoAutomationObject();
  return window.SelectedRowCount();
}

CellValue BuiltinSheetApplication::ReadCell(std::int32_t row, std::int32_t column) {
  SheetModel& sheet = ActiveSheet();
  CheckCell(row, column);
  // Row 1, column 1 is the model's cell (0, 0).
  const std::string& text = sheet.Text(row - 1, column - 1);
  if (text.empty()) return {};
  return {CellValue::Kind::Text, 0, text};
}

void BuiltinSheetApplication::WriteCell(std::int32_t row, std::int32_t column,
                                        std::string_view text) {
  SheetModel& sheet = ActiveSheet();
  CheckNotSaving(LiveWindow());
  CheckCell(row, column);
  sheet.WriteText(row - 1, column - 1, text);
}

std::unique_ptr<SpreadsheetLauncher> MakeBuiltinSheetLauncher() {
  return std::make_unique<BuiltinSheetLauncher>();
}

}  // namespace platform
