// LibreOffice Calc as the spreadsheet application; built only with the
// LibreOffice SDK (PEREVOD_WITH_LIBREOFFICE).
#pragma once

#include <memory>
#include <string>

#include "platform/libreoffice/SpreadsheetFile.h"
#include "sheet/Spreadsheet.h"

namespace platform {

// Whether the office this program was built against is installed now.
bool LibreOfficeInstalled();

// Each Create() starts a new, visible office with a private profile. The
// office part is loaded from beside the program (../lib/<triplet>/perevod); throws
// AutomationError when it cannot be loaded.
std::unique_ptr<sheet::SpreadsheetLauncher> MakeLibreOfficeLauncher();

// The same from the office part at the given path.
std::unique_ptr<sheet::SpreadsheetLauncher> LoadLibreOfficeLauncher(const std::string& modulePath);

// libreoffice::ConvertSpreadsheetFile, in the office part loaded as above;
// throws what it throws (std::exception), or AutomationError when the part
// cannot be loaded.
void ConvertSpreadsheetFile(const libreoffice::SpreadsheetFileJob& job);

}  // namespace platform
