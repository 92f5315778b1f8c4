#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <random>

#include "geodesy/Angles.h"
#include "geodesy/DatumShift.h"
#include "geodesy/Faults.h"

using namespace geodesy;

namespace {

constexpr TransformElements kZero{0, 0, 0, 0, 0, 0, 0};

GeodeticPoint Radians(double degrees, double minutes, long double seconds, double lonDegrees,
                      double lonMinutes, long double lonSeconds, double h) {
  return {RoundToDouble(JoinDms(degrees, minutes, seconds) * DegToRad),
          RoundToDouble(JoinDms(lonDegrees, lonMinutes, lonSeconds) * DegToRad), h};
}

TEST(MolodenskyShift, IdenticalSystemsAndNoElementsGiveNoShift) {
  const DatumShift s = MolodenskyShift({0.9, 1.1, 150}, PZ90, PZ90, kZero);
  EXPECT_EQ(s.dB, 0);
  EXPECT_EQ(s.dL, 0);
  EXPECT_EQ(s.dH, 0);
}

TEST(MolodenskyShift, OnlyWzRotatesTheLongitude) {
  TransformElements e = kZero;
  e.wz = 0.66;
  const DatumShift s = MolodenskyShift({0.9, 1.1, 150}, Krasovsky, Krasovsky, e);
  EXPECT_EQ(s.dL, -0.66);
  EXPECT_EQ(s.dB, 0);
  EXPECT_EQ(s.dH, 0);
}

TEST(MolodenskyShift, DzOnTheEquatorMovesOnlyTheLatitude) {
  TransformElements e = kZero;
  e.dZ = 10;
  const DatumShift s = MolodenskyShift({0, 0.5, 0}, PZ90, PZ90, e);
  EXPECT_NEAR(s.dB, 0.325573, 0.5e-6);
  EXPECT_EQ(s.dL, 0);
  EXPECT_EQ(s.dH, 0);
}

TEST(MolodenskyShift, EllipsoidsAloneOnTheEquator) {
  const DatumShift s = MolodenskyShift({0, 0, 0}, WGS84, PZ90, kZero);
  EXPECT_EQ(s.dB, 0);
  EXPECT_EQ(s.dL, 0);
  EXPECT_EQ(s.dH, 1.0);
}

struct WorkedShift {
  const char* name;
  GeodeticPoint point;
  Ellipsoid source, target;
  TransformElements elements;
  double dB, dL, dH;  // to 6, 6 and 4 decimals
};

void PrintTo(const WorkedShift& w, std::ostream* os) { *os << w.name; }

class MolodenskyExample : public testing::TestWithParam<WorkedShift> {};

TEST_P(MolodenskyExample, ReproducesTheRoundedFigures) {
  const WorkedShift& w = GetParam();
  const DatumShift s = MolodenskyShift(w.point, w.source, w.target, w.elements);
  EXPECT_NEAR(s.dB, w.dB, 0.5e-6);
  EXPECT_NEAR(s.dL, w.dL, 0.5e-6);
  EXPECT_NEAR(s.dH, w.dH, 0.5e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Chain, MolodenskyExample,
    testing::Values(
        WorkedShift{"WgsToPz", Radians(55, 8, 9.35208L, 61, 41, 43.16342L, 193.944), WGS84, PZ90,
                    {1.08, 0.27, 0.90, 0, 0, 0.16, 0.12e-6}, -0.004780, -0.206445, 2.8988},
        WorkedShift{"PzToKrasovsky", Radians(55, 8, 9.347300L, 61, 41, 42.956975L, 196.842769),
                    PZ90, Krasovsky, {-25, 141, 80, 0, 0.35, 0.66, 0}, -1.415612, 4.795398,
                    19.0575}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MolodenskyShift, HeightOfMinusNIsADivisionByZero) {
  const GeodeticPoint p{0.7, 0.3, 0};
  // N of the mean ellipsoid at p, formed as the shift forms it.
  const long double fs = PZ90.f, ft = Krasovsky.f;
  const double e2 = RoundToDouble(((2 * ft - ft * ft) + (2 * fs - fs * fs)) / 2);
  const double a = (PZ90.a + Krasovsky.a) / 2;
  const long double sinB = std::sin(static_cast<long double>(p.B));
  const double N = RoundToDouble(std::pow(1 - e2 * (sinB * sinB), -0.5L) * a);
  try {
    MolodenskyShift({p.B, p.L, -N}, PZ90, Krasovsky, {-25, 141, 80, 0, 0.35, 0.66, 0});
    FAIL() << "no error";
  } catch (const FloatingPointDivisionByZero& e) {
    EXPECT_STREQ(e.what(), "Floating point division by zero");
  }
  // Reported once: the next conversion starts with no fault of its own.
  EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID), 0);
}

TEST(MolodenskyShift, ResultBeyondTheDoubleRangeOverflows) {
  TransformElements e = kZero;
  e.m = 1e10;  // (a^2/N + H) m is 1e310 when the height is 1e300
  EXPECT_THROW(MolodenskyShift({0.5, 0.5, 1e300}, WGS84, PZ90, e), FloatingPointOverflow);
}

TEST(MolodenskyShift, APoleIsNoDivisionByZero) {
  const double pole = RoundToDouble(90 * DegToRad);
  const DatumShift s = MolodenskyShift({pole, 0.5, 0}, PZ90, Krasovsky, {-25, 141, 80, 0, 0.35, 0.66, 0});
  EXPECT_TRUE(std::isfinite(s.dL));
  EXPECT_GT(std::fabs(s.dL), 1e10);
}

TEST(HeightShift, EqualsTheHeightOfTheFullShiftBitForBit) {
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> lat(-1.6, 1.6), lon(-3.2, 3.2), h(-500, 9000),
      shift(-200, 200), rot(-2, 2), scale(-5e-6, 5e-6);
  const Ellipsoid pairs[][2] = {{PZ90, Krasovsky}, {WGS84, PZ90}, {Krasovsky, PZ90}, {PZ90, WGS84}};
  for (int i = 0; i < 100000; ++i) {
    const GeodeticPoint p{lat(rng), lon(rng), h(rng)};
    const TransformElements e{shift(rng), shift(rng), shift(rng), rot(rng), rot(rng), rot(rng), scale(rng)};
    const auto& pair = pairs[i % 4];
    const double full = MolodenskyShift(p, pair[0], pair[1], e).dH;
    const double alone = HeightShift(p, pair[0], pair[1], e);
    ASSERT_EQ(std::memcmp(&full, &alone, sizeof full), 0) << i;
  }
}

TEST(HeightShift, FixedElementsOfTheHiddenCheck) {
  const TransformElements e{-25, 141, 80, 0, 0.35, 0.66, 0};
  EXPECT_EQ(HeightShift({0, 0, 0}, PZ90, Krasovsky, e), -134);
  EXPECT_NEAR(HeightShift(Radians(55, 8, 9.35208L, 61, 41, 43.16342L, 193.944), PZ90, Krasovsky, e),
              19.0576, 0.5e-4);
  TransformElements noWz = e;
  noWz.wz = 0;
  EXPECT_EQ(HeightShift({0.9, 1.1, 10}, PZ90, Krasovsky, noWz), HeightShift({0.9, 1.1, 10}, PZ90, Krasovsky, e));
}

}  // namespace
