// A batch conversion over one sheet of a spreadsheet file, through a hidden
// headless office of our own that lives for the one conversion.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "sheet/BatchFrame.h"
#include "sheet/Row.h"

namespace platform::libreoffice {

// A file the office cannot read or write, a missing sheet, an office that
// does not start; what() says which.
class SpreadsheetFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SpreadsheetFileJob {
  std::filesystem::path input;
  // Written in the format its extension names (.ods, .xlsx, .xls, else CSV).
  std::filesystem::path output;
  // The first sheet when empty.
  std::string sheetName;
  // The first row is left as it is.
  bool header = false;
  sheet::RowConversion convert = nullptr;
  sheet::RowSettings* settings = nullptr;
  // Told the rows converted so far, now and then.
  std::function<void(std::int64_t done, std::int64_t rows)> progress;
};

// Rows 1..n of the sheet (after the header), n its last used row, converted
// as the window's batch converts a selection of n rows; then the document is
// stored to job.output. The office works on a copy of the input. A
// bad cell ends the run with the batch's message, prefixed by its place:
// "points.ods, sheet 'Sheet1', row 7: 'abc' is not a valid floating point
// value"; then
// nothing is stored. Throws SpreadsheetFileError.
void ConvertSpreadsheetFile(const SpreadsheetFileJob& job);

}  // namespace platform::libreoffice
