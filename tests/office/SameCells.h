// Comparing a Calc sheet with the in-memory sheet a batch filled.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/office/Uno.h"
#include "tests/support/InMemorySpreadsheet.h"

namespace office_test {

// Rows firstRow.. of a Calc sheet, `rows` of them, columns 1..columns, hold
// what rows 1..rows of the in-memory sheet hold: the number its text denotes,
// or that text.
inline void ExpectSameCells(const uno::Reference<css::sheet::XSpreadsheet>& sheet, const InMemorySpreadsheet& memory,
                            int rows, int columns, int firstRow = 1) {
  uno::Sequence<uno::Sequence<uno::Any>> data = Data(sheet, firstRow + rows - 1, columns);
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= columns; ++c) {
      const std::string expected = memory.Text(r, c);
      const uno::Any& cell = data[firstRow - 2 + r][c - 1];
      double number;
      rtl::OUString text;
      if (cell >>= number)
        EXPECT_EQ(number, std::strtod(expected.c_str(), nullptr)) << "row " << r << ", column " << c << ": " << expected;
      else if (cell >>= text)
        EXPECT_EQ(Utf8(text), expected) << "row " << r << ", column " << c;
      else
        ADD_FAILURE() << "row " << r << ", column " << c << " holds neither number nor text";
    }
}

}  // namespace office_test
