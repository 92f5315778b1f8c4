// The golden test's one check: every case of a kind gives the texts the table
// holds; the first differences are reported in full.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/golden/GoldenTable.h"

namespace golden {

inline const std::vector<NumberedCase>& Table() {
  static const std::vector<NumberedCase> cases = ReadGoldenTable(PEREVOD_GOLDEN_TABLE);
  return cases;
}

// run(case) gives the outputs of a case of the kind.
template <class Run>
void ExpectGoldenTexts(const std::string& kind, Run run) {
  constexpr int kShownDifferences = 20;
  int cases = 0;
  int differences = 0;
  for (const NumberedCase& c : Table()) {
    if (c.golden.kind != kind) continue;
    ++cases;
    const NamedTexts actual = run(c.golden);
    if (actual == c.golden.outputs) continue;
    if (++differences <= kShownDifferences)
      ADD_FAILURE() << "table line " << c.line << ": " << c.text
                    << "\n  expected: " << FormatNamedTexts(c.golden.outputs)
                    << "\n  actual:   " << FormatNamedTexts(actual);
  }
  EXPECT_EQ(differences, 0) << differences << " of " << cases << " " << kind << " cases differ";
  EXPECT_GT(cases, 0) << "the table has no " << kind << " cases";
}

}  // namespace golden
