/*
 * Picks the spreadsheet launcher from a setting, the environment's by default, and fails with
 * CannotCreate when the setting cannot be met.
 */
#include "platform/SpreadsheetChoice.h"

#include <cstdlib>
#include <string>

#include "platform/BuiltinSheet.h"
#if PEREVOD_WITH_LIBREOFFICE
#include "platform/LibreOfficeCalc.h"
#endif

namespace platform {

using sheet::CannotCreate;
using sheet::SpreadsheetLauncher;

namespace {

// Lets the default choice test for LibreOffice without an exception; a build without its support
// answers false.
bool LibreOfficeUsable() {
#if PEREVOD_WITH_LIBREOFFICE
  return LibreOfficeInstalled();
#else
  return false;
#endif
}

// Throws instead of falling back, so an explicit request is not quietly replaced.
std::unique_ptr<SpreadsheetLauncher> LibreOfficeLauncher() {
#if PEREVOD_WITH_LIBREOFFICE
  if (LibreOfficeInstalled()) return MakeLibreOfficeLauncher();
  throw CannotCreate("PEREVOD_SPREADSHEET=libreoffice, but LibreOffice Calc is not installed");
#else
  throw CannotCreate("PEREVOD_SPREADSHEET=libreoffice, but this build has no LibreOffice support");
#endif
}

}  // namespace

std::unique_ptr<SpreadsheetLauncher> ChooseSpreadsheetLauncher(const char* setting) {
  // A null pointer must not reach std::string, so unset becomes empty. Names are compared exactly:
  // "Builtin" is refused.
  const std::string name = setting ? setting : "";
  if (name == "builtin") return MakeBuiltinSheetLauncher();
  if (name == "libreoffice") return LibreOfficeLauncher();
  if (name.empty()) return LibreOfficeUsable() ? LibreOfficeLauncher() : MakeBuiltinSheetLauncher();
  throw CannotCreate("PEREVOD_SPREADSHEET=" + name +
                     " names no spreadsheet; use \"builtin\" or \"libreoffice\"");
}

std::unique_ptr<SpreadsheetLauncher> ChooseSpreadsheetLauncher() {
  return ChooseSpreadsheetLauncher(std::getenv("PEREVOD_SPREADSHEET"));
}

}  // namespace platform
