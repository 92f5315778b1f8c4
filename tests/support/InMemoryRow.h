// A row of texts held in memory, as the row conversions see a sheet's row.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "geodesy/NumberText.h"
#include "sheet/Row.h"

class InMemoryRow final : public sheet::Row {
 public:
  InMemoryRow() = default;
  // The texts of columns 1, 2, ... in order.
  explicit InMemoryRow(const std::vector<std::string>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) cells[static_cast<int>(i) + 1] = texts[i];
  }

  // By column; a column never set reads as the empty text.
  std::map<int, std::string> cells;
  // Every write by column and text, in order.
  std::vector<std::pair<int, std::string>> writes;

  long double ReadNumber(int column) override { return geodesy::ParseNumber(cells[column]); }
  void WriteText(int column, std::string_view text) override {
    cells[column] = text;
    writes.emplace_back(column, text);
  }

  // The texts of columns 1 to the last one set or read, "" where none was set.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts(cells.empty() ? 0 : cells.rbegin()->first);
    for (const auto& [column, text] : cells) texts[column - 1] = text;
    return texts;
  }
};
