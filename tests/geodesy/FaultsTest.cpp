// How floating-point faults are checked and named.
#include <gtest/gtest.h>

#include <cfenv>
#include <functional>
#include <string>
#include <vector>

#include "geodesy/DatumChain.h"
#include "geodesy/DatumShift.h"
#include "geodesy/Faults.h"
#include "geodesy/PlaneSeries.h"

using namespace geodesy;

namespace {

constexpr int kFaultFlags = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;

// The message of what f throws, empty when it returns.
std::string Outcome(const std::function<void()>& f) {
  try {
    f();
    return "";
  } catch (const Error& e) {
    return e.what();
  }
}

const std::string kDivision = "Floating point division by zero";
const std::string kOverflow = "Floating point overflow";
const std::string kInvalid = "Invalid floating point operation";

struct Naming {
  int raised;
  std::string named;
};

class FaultsOfOneFormula : public testing::TestWithParam<Naming> {};

TEST_P(FaultsOfOneFormula, DivisionByZeroBeforeOverflowBeforeInvalid) {
  const Naming& n = GetParam();
  std::feclearexcept(kFaultFlags);
  EXPECT_EQ(Outcome([&] {
              Checked([&] {
                std::feraiseexcept(n.raised);
                return 0.0L;
              });
            }),
            n.named);
  EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);  // reported once
}

INSTANTIATE_TEST_SUITE_P(Flags, FaultsOfOneFormula,
                         testing::Values(Naming{0, ""}, Naming{FE_INVALID, kInvalid},
                                         Naming{FE_OVERFLOW | FE_INVALID, kOverflow},
                                         Naming{FE_DIVBYZERO | FE_INVALID, kDivision},
                                         Naming{FE_DIVBYZERO | FE_OVERFLOW, kDivision}));

// A fault the caller raised and left unchecked happened first: it is named
// before the formula runs, even where the formula's own fault would rank higher.
TEST(Checked, APendingFaultIsReportedBeforeTheFormulaRuns) {
  std::feclearexcept(kFaultFlags);
  std::feraiseexcept(FE_INVALID);
  bool ran = false;
  EXPECT_EQ(Outcome([&] {
              Checked([&] {
                ran = true;
                std::feraiseexcept(FE_DIVBYZERO);
                return 0.0L;
              });
            }),
            kInvalid);
  EXPECT_FALSE(ran);
  EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
}

TEST(RoundToDouble, AFiniteValueBeyondTheDoubleRangeOverflowsAndLeavesNoFlag) {
  std::feclearexcept(kFaultFlags);
  EXPECT_EQ(Outcome([] { RoundToDouble(1e400L); }), kOverflow);
  EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
}

// Every core function keeps a fault its caller left pending: entered with a
// flag up and arguments of its own that are sound, it names the pending fault.
TEST(CoreFunctions, NameAFaultPendingOnEntryInsteadOfErasingIt) {
  const GeodeticPoint radians{0.96, 1.08, 190};
  const GeodeticPoint degrees{55.1, 61.7, 190};
  const TransformElements elements{-25, 141, 80, 0, 0.35, 0.66, 0};
  FixedElementSource sets;
  const std::vector<std::pair<const char*, std::function<void()>>> calls{
      {"GaussKrugerForward", [] { GaussKrugerForward(198000, -4692); }},
      {"GaussKrugerInverse", [] { GaussKrugerInverse({6113203.45L, 416872.61L}, 63); }},
      {"MolodenskyShift", [&] { MolodenskyShift(radians, PZ90, Krasovsky, elements); }},
      {"HeightShift", [&] { HeightShift(radians, PZ90, Krasovsky, elements); }},
      {"DatumStage", [&] { DatumStage(degrees, PZ90, Krasovsky, elements); }},
      {"WgsToSk42", [&] { WgsToSk42(degrees, sets); }},
      {"Sk42ToWgs", [&] { Sk42ToWgs(degrees, sets); }},
  };
  for (const auto& [name, call] : calls) {
    std::feclearexcept(kFaultFlags);
    EXPECT_EQ(Outcome(call), "") << name;
    std::feraiseexcept(FE_OVERFLOW);
    EXPECT_EQ(Outcome(call), kOverflow) << name;
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0) << name;
  }
}

}  // namespace
