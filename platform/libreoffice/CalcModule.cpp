// The entry of the office part, which the program loads at run time.
#include "platform/libreoffice/CalcLauncher.h"
#include "platform/libreoffice/SpreadsheetFile.h"

extern "C" [[gnu::visibility("default")]] sheet::SpreadsheetLauncher* PerevodCalcLauncher() {
  return new platform::libreoffice::CalcLauncher;
}

extern "C" [[gnu::visibility("default")]] void PerevodConvertSpreadsheetFile(
    const platform::libreoffice::SpreadsheetFileJob& job) {
  platform::libreoffice::ConvertSpreadsheetFile(job);
}
