// Every window case of the golden table gives the texts the table holds,
// through the main window and through the point conversions alone.
#include <gtest/gtest.h>

#include "tests/golden/GoldenExpect.h"
#include "tests/golden/GoldenRunner.h"

namespace {

TEST(GoldenTexts, WindowCommands) {
  golden::GoldenRunner runner;
  golden::ExpectGoldenTexts("window", [&](const golden::GoldenCase& c) {
    return runner.Run(c.kind, c.operation, c.inputs);
  });
}

// The windows only read fields, call and write fields: the point conversions
// alone give the same texts.
TEST(GoldenTexts, WindowCommandsThroughThePointConversionsAlone) {
  golden::GoldenRunner runner;
  golden::ExpectGoldenTexts("window", [&](const golden::GoldenCase& c) {
    return runner.RunWindowCommandAlone(c.operation, c.inputs);
  });
}

}  // namespace
