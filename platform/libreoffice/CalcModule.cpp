// The entry of the office part, which the program loads at run time.
#include "platform/libreoffice/CalcLauncher.h"

extern "C" [[gnu::visibility("default")]] sheet::SpreadsheetLauncher* PerevodCalcLauncher() {
  return new platform::libreoffice::CalcLauncher;
}
