// A row of the active sheet of a spreadsheet connection as the row conversions see it.
#pragma once

#include <cstdint>
#include <string_view>

#include "sheet/Row.h"
#include "sheet/SpreadsheetConnection.h"

namespace sheet {

class SpreadsheetRow : public Row {
 public:
  SpreadsheetRow(SpreadsheetConnection& connection, std::int32_t row)
      : connection_(connection), row_(row) {}
  long double ReadNumber(int column) override { return connection_.ReadCellNumber(row_, column); }
  void WriteText(int column, std::string_view text) override {
    connection_.WriteCellText(row_, column, text);
  }

 private:
  SpreadsheetConnection& connection_;
  std::int32_t row_;
};

}  // namespace sheet
