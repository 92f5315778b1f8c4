// A row of the active sheet of ExcelApp as the row conversions see it.
#pragma once

#include <cstdint>
#include <string_view>

#include "sheet/ExcelApp.h"
#include "sheet/Row.h"

namespace sheet {

class SpreadsheetRow : public Row {
 public:
  explicit SpreadsheetRow(std::int32_t row) : row_(row) {}
  long double ReadNumber(int column) override { return ReadCellNumber(row_, column); }
  void WriteText(int column, std::string_view text) override { WriteCellText(row_, column, text); }

 private:
  std::int32_t row_;
};

}  // namespace sheet
