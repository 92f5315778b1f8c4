// Which spreadsheet application "ExccelOpen" starts.
#pragma once

#include <memory>
#include <string_view>

#include "sheet/Spreadsheet.h"

namespace platform {

// The launcher named by PEREVOD_SPREADSHEET ("builtin" or "libreoffice").
// Unset or empty: LibreOffice Calc when this build supports it and it is
// installed, the built-in sheet otherwise. Throws AutomationError for an
// unknown name and for "libreoffice" where LibreOffice cannot be used; there
// is no silent fallback.
std::unique_ptr<sheet::SpreadsheetLauncher> ChooseSpreadsheetLauncher();

// The same choice for a given setting (null for unset).
std::unique_ptr<sheet::SpreadsheetLauncher> ChooseSpreadsheetLauncher(const char* setting);

}  // namespace platform
