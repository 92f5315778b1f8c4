// Spreadsheet files for perevod-cli: .ods, .xlsx and .xls (and a .csv beside
// one of them) converted through a hidden LibreOffice Calc.
#pragma once

#include "cli/Options.h"
#include "cli/OutputFile.h"

namespace cli {

// Whether the input or the output is a spreadsheet file.
bool UsesOfficeFiles(const Options& options);

// Converts, reporting on standard error; the exit status.
int RunOfficeFiles(const Options& options, TemporaryNames& names);

}  // namespace cli
