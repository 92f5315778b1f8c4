// What the batch commands need from a spreadsheet application, whatever
// application stands behind it (the built-in sheet or LibreOffice Calc).
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sheet {

// An error of the spreadsheet application or of the connection to it; what()
// is the message shown in the error box.
class AutomationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "Method '<member>' not supported by automation object"
AutomationError MethodNotSupported(std::string_view member);
// "Variant does not reference an automation object"
AutomationError NoAutomationObject();
// "<reason>, ProgID: \"Excel.Application\""
AutomationError CannotCreate(std::string_view reason);

// A cell's content as it is, not as locale-formatted text.
struct CellValue {
  enum class Kind { Empty, Number, Text };
  Kind kind = Kind::Empty;
  double number = 0;
  std::string text;
};

// One running instance of a spreadsheet application.
class SpreadsheetApplication {
 public:
  virtual ~SpreadsheetApplication() = default;
  // visible := true
  virtual void Show() = 0;
  // WorkBooks.add: a new empty workbook becomes the active one.
  virtual void AddWorkbook() = 0;
  // Selection.Rows.count of the current selection.
  virtual std::int32_t SelectedRowCount() = 0;
  // ActiveSheet.Cells(row, column), counted from 1.
  virtual CellValue ReadCell(std::int32_t row, std::int32_t column) = 0;
  // ActiveSheet.Cells(row, column) := text.
  virtual void WriteCell(std::int32_t row, std::int32_t column, std::string_view text) = 0;
  // A batch has ended, completed or failed: the moment to end a progress
  // display and to flush writes held back. A failure here on a completed
  // batch is that batch's error.
  virtual void BatchEnded() {}
  // The program lets go of the instance, which stays open with the user's
  // work; throws AutomationError for what the user must be told of it then.
  virtual void Release() {}
};

// Starts a new instance ("create"); throws AutomationError when it cannot.
class SpreadsheetLauncher {
 public:
  virtual ~SpreadsheetLauncher() = default;
  virtual std::unique_ptr<SpreadsheetApplication> Create() = 0;
};

}  // namespace sheet
