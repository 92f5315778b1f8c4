// LibreOffice Calc as the spreadsheet application; built only with the
// LibreOffice SDK (PEREVOD_WITH_LIBREOFFICE).
#pragma once

#include <memory>

#include "sheet/Spreadsheet.h"

namespace platform {

// Whether the office this program was built against is installed now.
bool LibreOfficeInstalled();

// Each Create() starts a new, visible office with a private profile.
std::unique_ptr<sheet::SpreadsheetLauncher> MakeLibreOfficeLauncher();

}  // namespace platform
