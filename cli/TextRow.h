// One line of delimited text seen as a row of the sheet: column c is field c.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "geodesy/Faults.h"
#include "sheet/Row.h"
#include "sheet/SheetColumn.h"

namespace cli {

// A field that holds no number, with the column it stands in and its text as
// it stands in the file.
class BadField : public geodesy::NotANumber {
 public:
  BadField(int column, std::string_view text) : NotANumber(text), column_(column) {}
  int column() const { return column_; }

 private:
  int column_;
};

class TextRow final : public sheet::Row {
 public:
  // With a decimal comma, "," is the decimal separator of the fields read and written.
  explicit TextRow(bool decimalComma) : decimalComma_(decimalComma) {}

  // Starts a new row on these fields; they must outlive the row's use.
  void Reset(const std::vector<std::string_view>& fields);

  // A missing field reads as the empty text, which is no number.
  long double ReadNumber(int column) override;
  // Columns of the sheet layout only; the row grows to reach the column.
  void WriteText(int column, std::string_view text) override;

  // Empties columns first..last of the sheet layout, growing the row to reach them.
  void ClearColumns(int first, int last);

  // The fields joined by the delimiter.
  void AppendTo(std::string& out, char delimiter) const;

 private:
  bool decimalComma_;
  std::vector<std::string_view> fields_;
  std::array<std::string, sheet::kLastSheetColumn> written_;
  std::string number_;
};

}  // namespace cli
