// geodesy/FastOrExact.cpp compiled with floating-point contraction on and
// fused multiply-add at hand, as a build with other flags would: its check
// must find the fusion and keep the fast path off.
#include <gtest/gtest.h>

#include "geodesy/FastOrExact.h"

namespace {

using namespace geodesy;

TEST(ContractedBuild, TurnsTheFastPathOff) {
  if (!__builtin_cpu_supports("fma")) GTEST_SKIP() << "this processor has no fused multiply-add";
  EXPECT_EQ(DecideFastPath(nullptr), FastPathState::Contracted);
  EXPECT_EQ(FastPathText(FastPathState::Contracted),
            "off: this build fuses a multiplication and an addition into one rounding");
}

}  // namespace
