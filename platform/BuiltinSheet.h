// The built-in spreadsheet as a spreadsheet application: each instance is
// one window of its own, which outlives the reference to it.
#pragma once

#include <QPointer>

#include <memory>

#include "platform/BuiltinSheetWindow.h"
#include "sheet/Spreadsheet.h"

namespace platform {

class BuiltinSheetApplication : public sheet::SpreadsheetApplication {
 public:
  BuiltinSheetApplication();
  // Releasing the reference leaves the window open with its workbook.
  ~BuiltinSheetApplication() override = default;

  void Show() override;
  void AddWorkbook() override;
  std::int32_t SelectedRowCount() override;
  sheet::CellValue ReadCell(std::int32_t row, std::int32_t column) override;
  void WriteCell(std::int32_t row, std::int32_t column, std::string_view text) override;

  // The window while the user has not closed it; null afterwards.
  BuiltinSheetWindow* Window() const { return window_; }

 private:
  BuiltinSheetWindow& LiveWindow() const;
  SheetModel& ActiveSheet() const;

  QPointer<BuiltinSheetWindow> window_;
};

// Each Create opens a new, hidden sheet window.
std::unique_ptr<sheet::SpreadsheetLauncher> MakeBuiltinSheetLauncher();

}  // namespace platform
