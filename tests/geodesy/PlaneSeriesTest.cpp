#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <random>

#include "geodesy/Faults.h"
#include "geodesy/NumberText.h"
#include "geodesy/PlaneSeries.h"

using namespace geodesy;

namespace {

struct Forward {
  long double B, l;  // arc seconds
  long double X, Y;  // to 4 decimals
};

void PrintTo(const Forward& f, std::ostream* os) {
  *os << "B''=" << static_cast<double>(f.B) << " l''=" << static_cast<double>(f.l);
}

class ForwardExample : public testing::TestWithParam<Forward> {};

TEST_P(ForwardExample, ReproducesTheRoundedFigures) {
  const Forward& f = GetParam();
  const PlanePoint p = GaussKrugerForward(f.B, f.l);
  EXPECT_NEAR(static_cast<double>(p.X), static_cast<double>(f.X), 0.5e-4);
  EXPECT_NEAR(static_cast<double>(p.Y), static_cast<double>(f.Y), 0.5e-4);
}

INSTANTIATE_TEST_SUITE_P(Examples, ForwardExample,
                         testing::Values(Forward{0, 3600, 0, 611327.0693L},
                                         Forward{198000, 0, 6097337.3765L, 500000},
                                         Forward{198487.9763L, -4692.2381L, 6113203.4496L,
                                                 416872.6096L}));

TEST(GaussKrugerForward, ExactIdentities) {
  EXPECT_EQ(GaussKrugerForward(0, 12345.6L).X, 0);
  EXPECT_EQ(GaussKrugerForward(198000, 0).Y, 500000);
  const PlanePoint east = GaussKrugerForward(200000, 5000), west = GaussKrugerForward(200000, -5000);
  EXPECT_EQ(east.X, west.X);
  EXPECT_NEAR(static_cast<double>(east.Y + west.Y), 1000000, 1e-9);
}

TEST(GaussKrugerForward, ALongitudeDifferenceBeyondTheDoubleRangeOverflows) {
  EXPECT_THROW(GaussKrugerForward(198000, 1e400L), FloatingPointOverflow);
}

// An argument that left the extended range with no flag up (formed outside the
// computation) still overflows, and gives no infinite X or Y.
TEST(GaussKrugerForward, ArgumentsThatOverflowedTheExtendedRangeOverflow) {
  const long double inf = std::numeric_limits<long double>::infinity();
  for (const auto& [B, l] : {std::pair{198000.0L, inf}, std::pair{198000.0L, -inf},
                             std::pair{inf, 3600.0L}, std::pair{-inf, 0.0L}})
    EXPECT_THROW(GaussKrugerForward(B, l), FloatingPointOverflow)
        << static_cast<double>(B) << ' ' << static_cast<double>(l);
}

TEST(GaussKrugerInverse, TheWorkedExample) {
  const PlaneLatLon r = GaussKrugerInverse({6113203.45L, 416872.61L}, 63);
  EXPECT_NEAR(static_cast<double>(r.B), 55.1355489825, 0.5e-10);
  EXPECT_NEAR(r.L, 61.6966005340, 0.5e-10);
  EXPECT_NEAR(static_cast<double>(r.B * 3600), 198487.9763, 0.5e-4);
  EXPECT_NEAR((r.L - 63) * 3600, -4692.2381, 0.5e-4);
  // The back conversion of the rounded result.
  const PlanePoint p = GaussKrugerForward(198487.9763L, -4692.2381L);
  EXPECT_EQ(FormatFixed(p.X, 12, 4), "6113203.4496");
  EXPECT_EQ(FormatFixed(p.Y, 12, 4), "416872.6096");
}

TEST(GaussKrugerInverse, OnTheAxialMeridianAndOnTheEquator) {
  const PlaneLatLon axis = GaussKrugerInverse({6113203.45L, 500000}, 63);
  EXPECT_EQ(axis.L, 63);
  EXPECT_NEAR(static_cast<double>(axis.B), 55.1425181015, 0.5e-10);
  const PlaneLatLon equator = GaussKrugerInverse({0, 600000}, 63);
  EXPECT_EQ(equator.B, 0);
  EXPECT_NEAR(equator.L, 63.8982630, 0.5e-7);
}

TEST(GaussKrugerInverse, UndoesTheForwardSeriesWithinATenThousandthOfASecond) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<long double> lat(0, 85 * 3600.0L), lon(-3 * 3600.0L, 3 * 3600.0L);
  for (int i = 0; i < 20000; ++i) {
    const long double B = lat(rng), l = std::rint(lon(rng) * 1e4L) / 1e4L;
    const PlanePoint p = GaussKrugerForward(B, l);
    const PlaneLatLon back = GaussKrugerInverse(p, 0);
    ASSERT_NEAR(static_cast<double>(back.B * 3600 - B), 0, 1e-4) << "B'' " << static_cast<double>(B);
    ASSERT_NEAR(back.L * 3600 - static_cast<double>(l), 0, 1e-4) << "l'' " << static_cast<double>(l);
  }
}

// The series' extended results, before any rounding to double: a term changed
// in its last digit moves them while most doubles they round to stay, so that
// only the rows near a midpoint would show it.
TEST(GaussKrugerForward, KeepsItsExtendedResults) {
  struct Case {
    long double B, l, X, Y;
  };
  for (const Case& c : {Case{198487.9763L, -4692.2381L, 0xb.a8f66e62fb45bap+19L, 0xc.b8d13819a036f5cp+15L},
                        Case{250000, 10000, 0xe.b4752c1588cf45bp+19L, 0x9.4a5de0e50869319p+16L}}) {
    const PlanePoint p = GaussKrugerForward(c.B, c.l);
    EXPECT_EQ(p.X, c.X) << std::hexfloat << p.X;
    EXPECT_EQ(p.Y, c.Y) << std::hexfloat << p.Y;
  }
}

TEST(GaussKrugerInverse, KeepsItsExtendedResults) {
  struct Case {
    long double X, Y, axialMeridian, B;
    double L;
  };
  for (const Case& c : {Case{6113203.45L, 416872.61L, 63, 0xd.c8acd5a3bf58bf2p+2L, 0x1.ed92a34cfd9f9p+5},
                        Case{7000000, 700000, 39, 0xf.c3106cd3e1bb2a2p+2L, 0x1.57a425ebbe148p+5}}) {
    const PlaneLatLon r = GaussKrugerInverse({c.X, c.Y}, c.axialMeridian);
    EXPECT_EQ(r.B, c.B) << std::hexfloat << r.B;
    EXPECT_EQ(r.L, c.L) << std::hexfloat << r.L;
  }
}

}  // namespace
