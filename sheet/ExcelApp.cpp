#include "sheet/ExcelApp.h"

#include "geodesy/NumberText.h"

namespace sheet {

std::unique_ptr<platform::SpreadsheetApplication> ExcelApp;

namespace {

platform::SpreadsheetApplication& Connected() {
  if (!ExcelApp) throw platform::NoAutomationObject();
  return *ExcelApp;
}

}  // namespace

void OpenSpreadsheet(platform::SpreadsheetLauncher& launcher) {
  ExcelApp = launcher.Create();
  ExcelApp->Show();
  ExcelApp->AddWorkbook();
}

std::int32_t SelectedRowCount() { return Connected().SelectedRowCount(); }

long double ReadCellNumber(std::int32_t row, std::int32_t column) {
  const platform::CellValue cell = Connected().ReadCell(row, column);
  switch (cell.kind) {
    case platform::CellValue::Kind::Number:
      return cell.number;
    case platform::CellValue::Kind::Text:
      return geodesy::ParseNumber(cell.text);
    case platform::CellValue::Kind::Empty:
      break;
  }
  return geodesy::ParseNumber("");
}

void WriteCellText(std::int32_t row, std::int32_t column, std::string_view text) {
  Connected().WriteCell(row, column, text);
}

}  // namespace sheet
