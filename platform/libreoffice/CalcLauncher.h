// Starts LibreOffice Calc instances with given options.
#pragma once

#include <memory>

#include "platform/Spreadsheet.h"
#include "platform/libreoffice/CalcApplication.h"
#include "platform/libreoffice/CalcOptions.h"

namespace platform::libreoffice {

class CalcLauncher : public SpreadsheetLauncher {
 public:
  explicit CalcLauncher(CalcOptions options = {}) : options_(std::move(options)) {}
  std::unique_ptr<SpreadsheetApplication> Create() override { return Start(); }
  // Create() with the concrete type.
  std::unique_ptr<CalcApplication> Start();

 private:
  CalcOptions options_;
};

}  // namespace platform::libreoffice
