// An in-memory spreadsheet application for the tests: cells by (row, column),
// a selection row count, the calls made on it, and faults to switch on.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sheet/Spreadsheet.h"

class InMemorySpreadsheet : public sheet::SpreadsheetApplication {
 public:
  using Cell = std::pair<std::int32_t, std::int32_t>;

  std::map<Cell, sheet::CellValue> cells;
  std::int32_t selectedRows = 0;
  bool workbookClosed = false;       // every call fails as with no workbook open
  std::optional<Cell> failingWrite;  // this cell refuses to be written
  bool failingBatchEnd = false;      // BatchEnded fails, as a deferred write may
  int batchesEnded = 0;
  std::vector<std::string> calls;  // "Show", "AddWorkbook", "read r,c", "write r,c"

  void SetText(std::int32_t row, std::int32_t column, std::string text) {
    cells[{row, column}] = {sheet::CellValue::Kind::Text, 0, std::move(text)};
  }
  void SetNumber(std::int32_t row, std::int32_t column, double number) {
    cells[{row, column}] = {sheet::CellValue::Kind::Number, number, {}};
  }
  // The text of a cell, "" when empty.
  std::string Text(std::int32_t row, std::int32_t column) const {
    const auto it = cells.find({row, column});
    return it == cells.end() ? std::string() : it->second.text;
  }

  void Show() override { calls.push_back("Show"); }
  void AddWorkbook() override { calls.push_back("AddWorkbook"); }
  std::int32_t SelectedRowCount() override {
    CheckOpen();
    return selectedRows;
  }
  sheet::CellValue ReadCell(std::int32_t row, std::int32_t column) override {
    CheckOpen();
    calls.push_back("read " + Name(row, column));
    const auto it = cells.find({row, column});
    return it == cells.end() ? sheet::CellValue{} : it->second;
  }
  void WriteCell(std::int32_t row, std::int32_t column, std::string_view text) override {
    CheckOpen();
    if (failingWrite == Cell{row, column}) throw sheet::AutomationError("write refused");
    calls.push_back("write " + Name(row, column));
    SetText(row, column, std::string(text));
  }
  void BatchEnded() override {
    ++batchesEnded;
    if (failingBatchEnd) throw sheet::AutomationError("deferred write refused");
  }

 private:
  void CheckOpen() const {
    if (workbookClosed) throw sheet::NoAutomationObject();
  }
  static std::string Name(std::int32_t row, std::int32_t column) {
    return std::to_string(row) + "," + std::to_string(column);
  }
};
