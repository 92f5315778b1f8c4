// Starts LibreOffice Calc instances with given options.
#pragma once

#include <memory>

#include "platform/libreoffice/CalcApplication.h"
#include "platform/libreoffice/CalcOptions.h"
#include "sheet/Spreadsheet.h"

namespace platform::libreoffice {

class CalcLauncher : public sheet::SpreadsheetLauncher {
 public:
  explicit CalcLauncher(CalcOptions options = {}) : options_(std::move(options)) {}
  std::unique_ptr<sheet::SpreadsheetApplication> Create() override { return Start(); }
  // Create() with the concrete type.
  std::unique_ptr<CalcApplication> Start();

 private:
  CalcOptions options_;
};

}  // namespace platform::libreoffice
