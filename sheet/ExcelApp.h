// The program-wide connection to the spreadsheet application and the
// operations the batch commands perform through it.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/Spreadsheet.h"

namespace sheet {

// The one reference to the spreadsheet application: empty at start, set by
// OpenSpreadsheet, cleared at exit. Releasing it leaves the application open.
extern std::unique_ptr<platform::SpreadsheetApplication> ExcelApp;

// "ExccelOpen": creates a new instance, stores it in ExcelApp (releasing the
// previous one), shows it and adds a workbook. Throws at the first failing
// step; ExcelApp keeps the new instance once creation has succeeded.
void OpenSpreadsheet(platform::SpreadsheetLauncher& launcher);

// The number of rows of the current selection.
std::int32_t SelectedRowCount();

// The cell of the active sheet as a number: a number cell exactly, a text cell
// through ParseNumber, an empty cell fails as the empty text does.
long double ReadCellNumber(std::int32_t row, std::int32_t column);

void WriteCellText(std::int32_t row, std::int32_t column, std::string_view text);

}  // namespace sheet
