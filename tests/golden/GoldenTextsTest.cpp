// Every case of the golden table that needs no window gives the texts the
// table holds: built with or without Qt.
#include <gtest/gtest.h>

#include <string>

#include "tests/golden/GoldenCases.h"
#include "tests/golden/GoldenExpect.h"

namespace {

void ExpectGoldenTexts(const std::string& kind) {
  golden::ExpectGoldenTexts(kind, [](const golden::GoldenCase& c) {
    return golden::RunCase(c.kind, c.operation, c.inputs);
  });
}

TEST(GoldenTexts, NumberText) { ExpectGoldenTexts("number"); }
TEST(GoldenTexts, RowConversions) { ExpectGoldenTexts("row"); }
TEST(GoldenTexts, CommandLine) { ExpectGoldenTexts("cli"); }
#if PEREVOD_GOLDEN_ARRAYS
TEST(GoldenTexts, PythonArrays) { ExpectGoldenTexts("array"); }
TEST(GoldenTexts, PythonSheetRows) { ExpectGoldenTexts("sheet_rows"); }
#endif

}  // namespace
