#include "sheet/SpreadsheetConnection.h"

#include "geodesy/NumberText.h"

namespace sheet {

SpreadsheetApplication& SpreadsheetConnection::Connected() const {
  if (!application_) throw NoAutomationObject();
  return *application_;
}

void SpreadsheetConnection::Open(SpreadsheetLauncher& launcher) {
  application_ = launcher.Create();
  application_->Show();
  application_->AddWorkbook();
}

std::int32_t SpreadsheetConnection::SelectedRowCount() { return Connected().SelectedRowCount(); }

long double SpreadsheetConnection::ReadCellNumber(std::int32_t row, std::int32_t column) {
  const CellValue cell = Connected().ReadCell(row, column);
  switch (cell.kind) {
    case CellValue::Kind::Number:
      // The digits the automation layer's text of a number has, read as any
      // typed text is, so that a number gives the same result in every sheet.
      return geodesy::ParseNumber(geodesy::FormatGeneral(cell.number));
    case CellValue::Kind::Text:
      return geodesy::ParseNumber(cell.text);
    case CellValue::Kind::Empty:
      break;
  }
  return geodesy::ParseNumber("");
}

void SpreadsheetConnection::WriteCellText(std::int32_t row, std::int32_t column,
                                          std::string_view text) {
  Connected().WriteCell(row, column, text);
}

void SpreadsheetConnection::BatchEnded() {
  if (application_) application_->BatchEnded();
}

}  // namespace sheet
