// One line of delimited text seen as a row of the sheet: column c is field c.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "geodesy/Faults.h"
#include "sheet/AngleText.h"
#include "sheet/Row.h"

namespace cli {

// A field that holds no number, with the column it stands in and its text as
// it stands in the file, and what is wrong with it.
class BadField : public geodesy::NotANumber {
 public:
  BadField(int column, std::string_view text,
           std::string_view fault = "is not a valid floating point value")
      : NotANumber(text), column_(column), fault_(fault) {}
  int column() const { return column_; }
  const std::string& fault() const { return fault_; }

 private:
  int column_;
  std::string fault_;
};

class TextRow final : public sheet::Row {
 public:
  // With a decimal comma, "," is the decimal separator of the fields read and
  // written; the fields written are quoted when "," also delimits them.
  TextRow(bool decimalComma, char delimiter)
      : decimalComma_(decimalComma), quoteWritten_(decimalComma && delimiter == ',') {}

  // Starts a new row on these fields; they must outlive the row's use.
  void Reset(const std::vector<std::string_view>& fields);

  // A missing field reads as the empty text, which is no number.
  long double ReadNumber(int column) override;
  // Decimal degrees or degrees, minutes and seconds (sheet::ReadAngle).
  double ReadAngle(int column, sheet::Axis axis) override;
  // A Y with the zone number in front (sheet::SplitZoneNumber).
  sheet::ZonedY ReadZonedY(int column) override;
  // The row grows to reach the column.
  void WriteText(int column, std::string_view text) override;

  // The number of fields, those written included.
  std::size_t FieldCount() const { return fields_.size(); }
  // Field `column`, counted from 1, as written; empty beyond the row.
  std::string_view Field(int column) const {
    return column >= 1 && static_cast<std::size_t>(column) <= fields_.size() ? fields_[column - 1]
                                                                            : std::string_view();
  }

  // Empties columns first..last, growing the row to reach them.
  void ClearColumns(int first, int last);

  // The fields joined by the delimiter.
  void AppendTo(std::string& out, char delimiter) const;

  // Exchanges the row's views of its fields, with their memory, for these.
  void SwapFields(std::vector<std::string_view>& fields) { fields_.swap(fields); }

 private:
  // The field's text inside its quotes, with "." as the decimal separator.
  std::string_view NumberText(std::string_view field);

  bool decimalComma_;
  bool quoteWritten_;
  std::vector<std::string_view> fields_;
  // The texts written into the row, the first `used_` of them this row's;
  // grown at the end only, so that the fields viewing them stay valid.
  std::deque<std::string> written_;
  std::size_t used_ = 0;
  std::string number_;
};

}  // namespace cli
