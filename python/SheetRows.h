// The two row conversions of the batch commands over columns of cells, giving
// the texts they write.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "geodesy/DatumChain.h"
#include "python/ArrayConversions.h"

namespace pyperevod {

// One input column: cell texts, read as the batch reads a cell, or numbers
// standing for cells that hold them.
struct CellColumn {
  std::string name;  // the argument, for messages
  std::vector<std::string> texts;
  Column numbers{nullptr, true};
  bool HoldsTexts() const { return numbers.data == nullptr; }
};

// The five texts a row conversion writes, in the order of their columns.
using RowTexts = std::array<std::string, 5>;

struct RowsResult {
  std::vector<RowTexts> rows;
  std::vector<std::uint8_t> failed;  // with keepGoing: 1 for a row left empty
  std::optional<ElementFault> fault;
};

// Columns 1-3 to 4-8: SK-42 B, L, H, X, Y.
RowsResult WgsToSk42Rows(const CellColumn& b, const CellColumn& l, const CellColumn& h,
                         std::size_t n, long double axialMeridian, const ElementSets& sets,
                         bool keepGoing, unsigned threads);

// Columns 6-8 (H, X, Y) to 1-5: WGS-84 B, L, H, SK-42 B, L.
RowsResult PlaneToWgsRows(const CellColumn& x, const CellColumn& y, const CellColumn& h,
                          std::size_t n, long double axialMeridian, const ElementSets& sets,
                          bool keepGoing, unsigned threads);

}  // namespace pyperevod
