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
  // The file the result is for, which names its format by its extension
  // (.ods, .xlsx, .xls, else CSV); never the input.
  std::filesystem::path output;
  // Given the stored result, a file in the office's private directory that
  // goes with the office, to copy where it belongs.
  std::function<void(const std::filesystem::path& result)> deliver;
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
// stored in job.output's format (a CSV holds the converted sheet) and handed
// to job.deliver. The office works on a copy of the input, and ends with
// this process however it ends. A bad cell ends the run with the batch's
// message, prefixed by its place:
// "points.ods, sheet 'Sheet1', row 7: 'abc' is not a valid floating point
// value"; then
// nothing is stored. Throws SpreadsheetFileError.
void ConvertSpreadsheetFile(const SpreadsheetFileJob& job);

}  // namespace platform::libreoffice
