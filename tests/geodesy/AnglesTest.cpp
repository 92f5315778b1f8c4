#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "geodesy/Angles.h"
#include "geodesy/Faults.h"
#include "geodesy/NumberText.h"

using namespace geodesy;

namespace {

TEST(WholeAndFraction, TruncateTowardZeroKeepingTheSign) {
  EXPECT_EQ(Int(2.7L), 2);
  EXPECT_EQ(Int(-2.7L), -2);
  EXPECT_TRUE(std::signbit(Int(-0.5L)));
  EXPECT_EQ(Frac(-2.75L), -0.75L);
  EXPECT_EQ(Trunc(-2.7L), -2);
  EXPECT_EQ(Trunc(-9223372036854775808.0L), INT64_MIN);
}

TEST(WholeAndFraction, TruncBeyond64BitsIsAnInvalidOperation) {
  for (long double v : {9223372036854775808.0L, -9223372036854775809.0L, 1e30L,
                        std::numeric_limits<long double>::quiet_NaN()}) {
    try {
      Trunc(v);
      FAIL() << "no error for " << static_cast<double>(v);
    } catch (const InvalidFloatingPointOperation& e) {
      EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
  }
}

struct Split {
  const char* degrees;
  const char* minutes;
  const char* seconds;
  const char* outDegrees;
  const char* outMinutes;
  const char* outSeconds;
};

void PrintTo(const Split& s, std::ostream* os) {
  *os << s.degrees << ' ' << s.minutes << ' ' << s.seconds;
}

class JoinThenSplit : public testing::TestWithParam<Split> {};

// The parts as the window prints them: general, general, fixed (8, 5).
TEST_P(JoinThenSplit, PrintsEachPartWithItsOwnSign) {
  const Split& s = GetParam();
  const double v = JoinDms(ParseNumber(s.degrees), ParseNumber(s.minutes), ParseNumber(s.seconds));
  const DmsAngle a = SplitDms(v);
  EXPECT_EQ(FormatGeneral(a.degrees), s.outDegrees);
  EXPECT_EQ(FormatGeneral(a.minutes), s.outMinutes);
  EXPECT_EQ(FormatFixed(a.seconds, 8, 5), s.outSeconds);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, JoinThenSplit,
    testing::Values(Split{"55", "08", "9.35208", "55", "8", "9.35208"},
                    Split{"-55", "08", "9.35208", "-54", "-51", "-50.64792"},
                    Split{"0", "-30", "0", "0", "-30", "0.00000"},
                    Split{"0", "0", "-3.6", "0", "0", "-3.60000"},
                    Split{"-55", "-8", "-9.35208", "-55", "-8", "-9.35208"},
                    Split{"55", "68", "7.9763", "56", "8", "7.97630"}));

TEST(JoinDms, AddsThePartsInItsOwnOrder) {
  EXPECT_DOUBLE_EQ(JoinDms(-55, 8, 9.35208L), -54.864068866666667);
  EXPECT_THROW(JoinDms(1e400L, 0, 0), FloatingPointOverflow);
  // A sum beyond even the extended range is an overflow too, not an infinity.
  EXPECT_THROW(JoinDms(1.18e4932L, 1.18e4932L, 0), FloatingPointOverflow);
}

TEST(JoinDms, AFlagLeftUpElsewhereIsNotItsFault) {
  std::feraiseexcept(FE_DIVBYZERO);
  EXPECT_THROW(JoinDms(1.18e4932L, 1.18e4932L, 0), FloatingPointOverflow);
  EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID), 0);
}

TEST(SplitDms, PartsOfNegativeValues) {
  const DmsAngle half = SplitDms(-0.5);
  EXPECT_EQ(FormatGeneral(half.degrees), "0");
  EXPECT_EQ(FormatGeneral(half.minutes), "-30");
  EXPECT_EQ(FormatFixed(half.seconds, 8, 5), "0.00000");
  const DmsAngle small = SplitDms(-0.001);
  EXPECT_EQ(FormatGeneral(small.minutes), "0");
  EXPECT_EQ(FormatFixed(small.seconds, 8, 5), "-3.60000");
}

}  // namespace
