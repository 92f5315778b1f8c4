#include "platform/libreoffice/BatchSheet.h"

#include <algorithm>
#include <utility>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XUniqueCellFormatRangesSupplier.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/CellProtection.hpp>
#include <com/sun/star/util/XProtectable.hpp>

namespace platform::libreoffice {

using sheet::CellValue;

namespace uno = css::uno;
using rtl::OUString;
using uno::Reference;
using uno::UNO_QUERY_THROW;

namespace {

std::uint32_t Bit(std::int32_t column) { return 1u << (column - 1); }

// Calc's words when a locked cell of a protected sheet is typed into.
constexpr const char* kProtected = "Protected cells can not be modified";

}  // namespace

BatchSheet::BatchSheet(Reference<css::sheet::XSpreadsheet> sheet, ShownFormats& formats, std::int32_t rows,
                       std::int32_t blockRows)
    : sheet_(std::move(sheet)), formats_(formats), rows_(rows), blockRows_(blockRows) {}

void BatchSheet::WriteOne(std::int32_t row, std::int32_t column, std::string_view text) {
  const Reference<css::table::XCell> cell = Cell(row, column);
  if (SheetProtected()) {
    css::util::CellProtection protection;
    Reference<css::beans::XPropertySet>(cell, UNO_QUERY_THROW)->getPropertyValue("CellProtection") >>= protection;
    if (protection.IsLocked) throw sheet::AutomationError(kProtected);
  }
  WriteCellText(cell, text);
}

bool BatchSheet::SheetProtected() {
  if (!protected_) protected_ = Reference<css::util::XProtectable>(sheet_, UNO_QUERY_THROW)->isProtected();
  return *protected_;
}

Reference<css::table::XCell> BatchSheet::Cell(std::int32_t row, std::int32_t column) const {
  return sheet_->getCellByPosition(column - 1, row - 1);
}

CellValue BatchSheet::Read(std::int32_t row, std::int32_t column) {
  if (row < 1 || row > rows_ || column < 1 || column > sheet::kSheetColumnCount)
    return ReadCellValue(Cell(row, column), formats_);
  if (!InBlock(row)) Fetch(row);
  BlockRow& fetched = block_[row - first_];
  const std::uint32_t bit = Bit(column);
  if ((fetched.formulas | fetched.written) & bit) {
    SendHeld();
    return ReadCellValue(Cell(row, column), formats_);
  }
  return CellFromData(fetched.cells[column - 1], (fetched.shownAsText & bit) != 0, [&] {
    return Reference<css::text::XTextRange>(Cell(row, column), UNO_QUERY_THROW)->getString();
  });
}

void BatchSheet::Write(std::int32_t row, std::int32_t column, std::string_view text) {
  const bool layoutCell = row >= 1 && row <= rows_ && column >= 1 && column <= sheet::kSheetColumnCount;
  if (!layoutCell || !InBlock(row) || !IsPlainNumber(text)) {
    SendHeld();
    WriteOne(row, column, text);
    if (layoutCell && InBlock(row)) block_[row - first_].written |= Bit(column);
    return;
  }
  BlockRow& fetched = block_[row - first_];
  if (fetched.locked & Bit(column)) {
    SendHeld();
    throw sheet::AutomationError(kProtected);
  }
  fetched.held.push_back({column, std::string(text)});
  fetched.written |= Bit(column);
  anyHeld_ = true;
}

void BatchSheet::Flush() { SendHeld(); }

void BatchSheet::Fetch(std::int32_t firstRow) {
  SendHeld();
  const std::int32_t count = std::min(blockRows_, rows_ - firstRow + 1);
  Reference<css::table::XCellRange> range =
      sheet_->getCellRangeByPosition(0, firstRow - 1, sheet::kSheetColumnCount - 1, firstRow + count - 2);
  uno::Sequence<uno::Sequence<uno::Any>> data =
      Reference<css::sheet::XCellRangeData>(range, UNO_QUERY_THROW)->getDataArray();
  block_.clear();
  block_.resize(count);
  for (std::int32_t i = 0; i < count && i < data.getLength(); ++i) block_[i].cells = data[i];
  first_ = firstRow;
  count_ = count;
  MarkCells(range);
}

// Marks the cells whose value shows as text and the formula cells.
void BatchSheet::MarkCells(const Reference<css::table::XCellRange>& range) {
  auto mark = [&](const uno::Sequence<css::table::CellRangeAddress>& addresses, std::uint32_t BlockRow::*bits) {
    for (const css::table::CellRangeAddress& a : addresses)
      for (sal_Int32 r = std::max(a.StartRow + 1, first_); r <= std::min(a.EndRow + 1, first_ + count_ - 1); ++r)
        for (sal_Int32 c = std::max<sal_Int32>(a.StartColumn + 1, 1);
             c <= std::min<sal_Int32>(a.EndColumn + 1, sheet::kSheetColumnCount); ++c)
          block_[r - first_].*bits |= Bit(c);
  };
  Reference<css::container::XIndexAccess> groups =
      Reference<css::sheet::XUniqueCellFormatRangesSupplier>(range, UNO_QUERY_THROW)->getUniqueCellFormatRanges();
  for (sal_Int32 g = 0; g < groups->getCount(); ++g) {
    Reference<css::sheet::XSheetCellRanges> group(groups->getByIndex(g), UNO_QUERY_THROW);
    sal_Int32 key = 0;
    Reference<css::beans::XPropertySet>(group, UNO_QUERY_THROW)->getPropertyValue("NumberFormat") >>= key;
    if (formats_.ShowsText(key)) mark(group->getRangeAddresses(), &BlockRow::shownAsText);
    if (SheetProtected()) {
      css::util::CellProtection protection;
      Reference<css::beans::XPropertySet>(group, UNO_QUERY_THROW)->getPropertyValue("CellProtection") >>= protection;
      if (protection.IsLocked) mark(group->getRangeAddresses(), &BlockRow::locked);
    }
  }
  Reference<css::sheet::XSheetCellRanges> formulas =
      Reference<css::sheet::XCellRangesQuery>(range, UNO_QUERY_THROW)->queryContentCells(css::sheet::CellFlags::FORMULA);
  mark(formulas->getRangeAddresses(), &BlockRow::formulas);
}

void BatchSheet::SendHeld() {
  if (!anyHeld_) return;
  anyHeld_ = false;
  auto columnsOf = [](const BlockRow& row) {
    std::uint32_t columns = 0;
    for (const Written& w : row.held) columns |= Bit(w.column);
    return columns;
  };
  // Rows in order; a run of rows holding the same columns goes out as one
  // array per contiguous span of those columns.
  std::size_t start = 0;
  try {
    while (start < block_.size()) {
      const std::uint32_t columns = columnsOf(block_[start]);
      std::size_t end = start + 1;
      while (end < block_.size() && columnsOf(block_[end]) == columns) ++end;
      for (std::int32_t c1 = 1; columns != 0 && c1 <= sheet::kSheetColumnCount; ++c1) {
        if (!(columns & Bit(c1))) continue;
        std::int32_t c2 = c1;
        while (c2 < sheet::kSheetColumnCount && (columns & Bit(c2 + 1))) ++c2;
        Reference<css::table::XCellRange> range = sheet_->getCellRangeByPosition(
            c1 - 1, first_ + static_cast<std::int32_t>(start) - 1, c2 - 1, first_ + static_cast<std::int32_t>(end) - 2);
        Reference<css::sheet::XCellRangeFormula>(range, UNO_QUERY_THROW)->setFormulaArray(Lines(start, end, c1, c2));
        c1 = c2;
      }
      start = end;
    }
  } catch (const uno::Exception&) {
    SendOneByOne(start);
  }
  for (BlockRow& row : block_) row.held.clear();
}

// The held texts of block rows [start, end), columns c1..c2; the last write
// of a cell wins.
uno::Sequence<uno::Sequence<OUString>> BatchSheet::Lines(std::size_t start, std::size_t end, std::int32_t c1,
                                                         std::int32_t c2) const {
  uno::Sequence<uno::Sequence<OUString>> lines(static_cast<sal_Int32>(end - start));
  for (std::size_t i = start; i < end; ++i) {
    uno::Sequence<OUString> line(c2 - c1 + 1);
    for (const Written& w : block_[i].held)
      if (w.column >= c1 && w.column <= c2) line.getArray()[w.column - c1] = FromUtf8(w.text);
    lines.getArray()[i - start] = line;
  }
  return lines;
}

// The held writes from a block row on, one cell at a time as they were given;
// the first that fails raises its error.
void BatchSheet::SendOneByOne(std::size_t fromRow) {
  std::vector<std::vector<Written>> held;
  for (std::size_t i = fromRow; i < block_.size(); ++i) held.push_back(std::move(block_[i].held));
  for (BlockRow& row : block_) row.held.clear();
  for (std::size_t i = 0; i < held.size(); ++i)
    for (const Written& w : held[i])
      WriteOne(first_ + static_cast<std::int32_t>(fromRow + i), w.column, w.text);
}

}  // namespace platform::libreoffice
