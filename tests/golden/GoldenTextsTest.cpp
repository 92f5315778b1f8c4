// Every case of the golden table gives the texts the table holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/golden/GoldenRunner.h"
#include "tests/golden/GoldenTable.h"

namespace {

const std::vector<golden::NumberedCase>& Table() {
  static const std::vector<golden::NumberedCase> cases = golden::ReadGoldenTable(PEREVOD_GOLDEN_TABLE);
  return cases;
}

enum class Through { Program, PointConversionsAlone };

// Runs the table's cases of one kind; reports the first differences in full.
void ExpectGoldenTexts(const std::string& kind, Through through = Through::Program) {
  constexpr int kShownDifferences = 20;
  golden::GoldenRunner runner;
  int cases = 0;
  int differences = 0;
  for (const golden::NumberedCase& c : Table()) {
    if (c.golden.kind != kind) continue;
    ++cases;
    const golden::NamedTexts actual =
        through == Through::Program
            ? runner.Run(c.golden.kind, c.golden.operation, c.golden.inputs)
            : runner.RunWindowCommandAlone(c.golden.operation, c.golden.inputs);
    if (actual == c.golden.outputs) continue;
    if (++differences <= kShownDifferences)
      ADD_FAILURE() << "table line " << c.line << ": " << c.text
                    << "\n  expected: " << golden::FormatNamedTexts(c.golden.outputs)
                    << "\n  actual:   " << golden::FormatNamedTexts(actual);
  }
  EXPECT_EQ(differences, 0) << differences << " of " << cases << " " << kind << " cases differ";
  EXPECT_GT(cases, 0) << "the table has no " << kind << " cases";
}

TEST(GoldenTexts, NumberText) { ExpectGoldenTexts("number"); }
TEST(GoldenTexts, RowConversions) { ExpectGoldenTexts("row"); }
TEST(GoldenTexts, WindowCommands) { ExpectGoldenTexts("window"); }
TEST(GoldenTexts, CommandLine) { ExpectGoldenTexts("cli"); }
#if PEREVOD_GOLDEN_ARRAYS
TEST(GoldenTexts, PythonArrays) { ExpectGoldenTexts("array"); }
#endif
// The windows only read fields, call and write fields: the point conversions
// alone give the same texts.
TEST(GoldenTexts, WindowCommandsThroughThePointConversionsAlone) {
  ExpectGoldenTexts("window", Through::PointConversionsAlone);
}

}  // namespace
