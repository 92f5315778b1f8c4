// The sheet a batch works on, read and written in blocks of rows.
//
// A batch reads and writes rows 1..n in order, one cell per call. Cell by
// cell each call is a round trip to the office; here the first read of a row
// outside the block held fetches the columns of the sheet layout for the next
// block of rows at once, and writes are held back and sent as cell-range
// arrays when the next block is fetched and at Flush(). The sheet ends as the
// cell-by-cell calls leave it:
// - reads see the cells as they were when their block was fetched; the row
//   conversions never read a column they write, so only a formula can see
//   what this batch wrote: a formula cell, and a cell this batch has written
//   since the fetch, are read on their own after the held writes are sent;
// - held-back plain numbers are written with the same grammar as one cell's
//   write; other texts (never written by the conversions) are written at once;
// - when an array write fails, the held-back cells are written one by one
//   in the order they were given, up to the one that fails, whose error is
//   then raised.
// - on a protected sheet, a write to a locked cell sends the held-back writes
//   and fails with Calc's reason, as typing into that cell does; the calls
//   of the office's interface would write it.
// Memory is bounded by the block: blockRows rows of the layout's columns.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/uno/Sequence.hxx>

#include "sheet/SheetColumn.h"
#include "sheet/Spreadsheet.h"
#include "platform/libreoffice/CellAccess.h"

namespace platform::libreoffice {

class BatchSheet {
 public:
  // rows: the batch's n; rows beyond it are read and written cell by cell.
  BatchSheet(css::uno::Reference<css::sheet::XSpreadsheet> sheet, ShownFormats& formats,
             std::int32_t rows, std::int32_t blockRows);

  sheet::CellValue Read(std::int32_t row, std::int32_t column);
  void Write(std::int32_t row, std::int32_t column, std::string_view text);
  // Sends every held-back write.
  void Flush();

 private:
  struct Written {
    std::int32_t column;
    std::string text;
  };
  struct BlockRow {
    css::uno::Sequence<css::uno::Any> cells;  // the layout's columns as fetched
    std::uint32_t shownAsText = 0;            // bit c-1: the cell shows a date, time or truth value
    std::uint32_t formulas = 0;               // bit c-1: a formula, read on its own
    std::uint32_t written = 0;                // bit c-1: written since the fetch
    std::uint32_t locked = 0;                 // bit c-1: locked on a protected sheet
    std::vector<Written> held;                // in the order given
  };

  bool InBlock(std::int32_t row) const { return row >= first_ && row < first_ + count_; }
  void Fetch(std::int32_t firstRow);
  void MarkCells(const css::uno::Reference<css::table::XCellRange>& range);
  void SendHeld();
  void SendOneByOne(std::size_t fromRow);
  css::uno::Sequence<css::uno::Sequence<rtl::OUString>> Lines(std::size_t start, std::size_t end, std::int32_t c1,
                                                              std::int32_t c2) const;
  void WriteOne(std::int32_t row, std::int32_t column, std::string_view text);
  bool SheetProtected();
  css::uno::Reference<css::table::XCell> Cell(std::int32_t row, std::int32_t column) const;

  css::uno::Reference<css::sheet::XSpreadsheet> sheet_;
  ShownFormats& formats_;
  const std::int32_t rows_;
  const std::int32_t blockRows_;
  std::int32_t first_ = 0;  // first row of the block held, 0 before the first fetch
  std::int32_t count_ = 0;
  std::vector<BlockRow> block_;
  bool anyHeld_ = false;
  std::optional<bool> protected_;  // asked at the first call that needs it
};

}  // namespace platform::libreoffice
