// The fast path against the exact one, and the figures its bounds rest on.
//
// The fast functions and the C library's are checked against quadruple
// precision; the chains and the plane series on seeded points (the region,
// its edges, the poles, far longitudes, random element sets) must give the
// exact path's doubles wherever they decide them, and bracket them where they
// leave a pair. PEREVOD_FAST_POINTS sets the count of points per case
// (default 10^6 in all); the report of a run gives the share of each outcome.
#include <gtest/gtest.h>
#include <quadmath.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <limits>
#include <random>

#include "geodesy/DatumChain.h"
#include "geodesy/FastDatumChain.h"
#include "geodesy/FastFunctions.h"
#include "geodesy/FastPlaneSeries.h"
#include "geodesy/Faults.h"
#include "geodesy/PlaneSeries.h"

namespace {

using namespace geodesy;

std::uint64_t PointsPerCase(std::uint64_t byDefault) {
  const char* text = std::getenv("PEREVOD_FAST_POINTS");
  return text ? std::strtoull(text, nullptr, 10) : byDefault;
}

// An ulp of y in the extended format, as the C library counts it.
long double UlpOf(long double y) {
  int exponent;
  std::frexp(y, &exponent);
  return std::ldexp(1.0L, exponent - 64);
}

long double Reference(__float128 y) { return static_cast<long double>(y); }

// |got - reference| in ulps of the reference.
double Ulps(long double got, __float128 reference) {
  const long double r = Reference(reference);
  return static_cast<double>(fabsq(static_cast<__float128>(got) - reference) / UlpOf(r));
}

bool Within(const Bounded& b, long double exact) { return Lowest(b) <= exact && exact <= Highest(b); }

// Arguments in radians where the functions are used: latitudes, longitudes to
// 10^4 degrees, and the doubles nearest multiples of pi/2, where the
// reduction works hardest.
std::vector<long double> Arguments(std::uint64_t count) {
  std::mt19937_64 random(20261225);
  std::vector<long double> xs;
  std::uniform_real_distribution<double> latitude(-1.5707963267948966, 1.5707963267948966);
  std::uniform_real_distribution<double> far(-kLargestFastAngle, kLargestFastAngle);
  for (std::uint64_t i = 0; i < count / 2; ++i) xs.push_back(latitude(random));
  for (std::uint64_t i = 0; i < count / 4; ++i) xs.push_back(far(random));
  for (int k = -111; k <= 111; ++k) {
    double x = static_cast<double>(k * M_PIl / 2);
    for (int step = 0; step < 64; ++step) {
      xs.push_back(x);
      xs.push_back(-x);
      x = std::nextafter(x, 1e9);
    }
  }
  xs.push_back(0x1p-100L);
  xs.push_back(1e-30L);
  return xs;
}

TEST(FastFunctions, SineAndCosineKeepTheirBoundsAgainstTheLibraryAndQuadruplePrecision) {
  double worstOwn = 0, worstLibrarySin = 0, worstLibraryCos = 0;
  for (const long double x : Arguments(PointsPerCase(200000))) {
    const BoundedSinCos f = SinCosOf(Exact(x));
    const __float128 q = x;
    const __float128 s = sinq(q), c = cosq(q);
    // The fast functions' own figure: 8u = 4 ulp, with 2^-168 absolute.
    EXPECT_LE(std::fabs(Reference(s) - f.sin.v), 8 * 0x1p-64L * std::fabs(f.sin.v) + 0x1p-168L) << x;
    EXPECT_LE(std::fabs(Reference(c) - f.cos.v), 8 * 0x1p-64L * std::fabs(f.cos.v) + 0x1p-168L) << x;
    worstOwn = std::max({worstOwn, Ulps(f.sin.v, s), Ulps(f.cos.v, c)});
    // The library's figure the bounds take: 3 ulp.
    worstLibrarySin = std::max(worstLibrarySin, Ulps(sinl(x), s));
    worstLibraryCos = std::max(worstLibraryCos, Ulps(cosl(x), c));
    ASSERT_LE(worstLibrarySin, 3) << "sinl at " << x;
    ASSERT_LE(worstLibraryCos, 3) << "cosl at " << x;
    // And so the bounds hold against the library itself.
    ASSERT_TRUE(Within(f.sin, sinl(x)) && Within(f.cos, cosl(x))) << x;
  }
  std::printf("largest errors in ulp: fast sin/cos %.2f, sinl %.2f, cosl %.2f\n", worstOwn,
              worstLibrarySin, worstLibraryCos);
}

TEST(FastFunctions, TangentCosineOfTwiceAndPowersKeepTheirBounds) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> latitude(-1.5707963267948966, 1.5707963267948966);
  std::uniform_real_distribution<long double> w(0.99L, 1.0L);
  for (std::uint64_t i = 0; i < PointsPerCase(200000); ++i) {
    const long double x = latitude(random);
    const BoundedSinCos f = SinCosOf(Exact(x));
    ASSERT_LE(Ulps(tanl(x), tanq(static_cast<__float128>(x))), 3) << "tanl at " << x;
    ASSERT_LE(Ulps(cosl(2 * x), cosq(2 * static_cast<__float128>(x))), 3) << "cosl at " << 2 * x;
    ASSERT_TRUE(Within(TanOf(Exact(x), f), tanl(x))) << x;
    ASSERT_TRUE(Within(CosOfTwiceOf(Exact(x), f), cosl(2 * x))) << x;
    const long double v = w(random);
    ASSERT_LE(Ulps(powl(v, -0.5L), powq(v, static_cast<__float128>(-0.5))), 3) << "powl at " << v;
    ASSERT_LE(Ulps(powl(v, -1.5L), powq(v, static_cast<__float128>(-1.5))), 3) << "powl at " << v;
    ASSERT_TRUE(Within(PowersOf(Exact(v)).minusHalf, powl(v, -0.5L))) << v;
    ASSERT_TRUE(Within(PowersOf(Exact(v)).minusThreeHalves, powl(v, -1.5L))) << v;
  }
}

TEST(FastFunctions, AnArgumentWithABoundWidensTheResults) {
  const long double x = 0.9L;
  const Bounded near{x, x, 1e-12};
  const BoundedSinCos f = SinCosOf(near);
  for (const long double y : {x - 1e-12L, x + 1e-12L}) {
    EXPECT_TRUE(Within(f.sin, sinl(y)) && Within(f.cos, cosl(y))) << y;
    EXPECT_TRUE(Within(TanOf(near, f), tanl(y))) << y;
    EXPECT_TRUE(Within(CosOfTwiceOf(near, f), cosl(2 * y))) << y;
  }
}

TEST(FastFunctions, TheLibraryOfThisBuildIsOneWhoseFiguresAreKept) {
  EXPECT_TRUE(LibraryFiguresHold());
}

// How the fast path ended for one point.
struct Outcomes {
  std::uint64_t decided = 0, pair = 0, refused = 0;
  void Report(const char* name) const {
    const double all = static_cast<double>(decided + pair + refused);
    std::printf("%s: %llu points, all decided %.4f %%, a pair left %.4f %%, not taken %.4f %%\n",
                name, static_cast<unsigned long long>(decided + pair + refused), 100 * decided / all,
                100 * pair / all, 100 * refused / all);
  }
};

struct Case {
  const char* name;
  double latitudeFrom, latitudeTo, longitudeFrom, longitudeTo, heightFrom, heightTo;
  bool randomElements;
};

// Elements of any sign, up to several times the standard's.
TransformElements RandomElements(std::mt19937_64& random, bool rotations) {
  std::uniform_real_distribution<double> shift(-200, 200), turn(-2, 2), scale(-3e-6, 3e-6);
  return {shift(random), shift(random), shift(random), rotations ? turn(random) : 0,
          rotations ? turn(random) : 0, turn(random), scale(random)};
}

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class FastChain : public testing::TestWithParam<Case> {};

TEST_P(FastChain, GivesTheExactChainsDoublesOrAPairAroundThem) {
  const Case& c = GetParam();
  std::mt19937_64 random(20261225);
  std::uniform_real_distribution<double> latitude(c.latitudeFrom, c.latitudeTo),
      longitude(c.longitudeFrom, c.longitudeTo), height(c.heightFrom, c.heightTo);
  Outcomes forward, back;
  FixedElementSource standard;
  for (std::uint64_t i = 0; i < PointsPerCase(125000); ++i) {
    FixedElementSource randomSets(RandomElements(random, false), RandomElements(random, true));
    ElementSource& sets = c.randomElements ? static_cast<ElementSource&>(randomSets) : standard;
    const GeodeticPoint p{latitude(random), longitude(random), height(random)};
    const BoundedPoint b{Exact(p.B), Exact(p.L), Exact(p.H)};
    for (const bool toSk42 : {true, false}) {
      ClearFaults();
      const std::optional<BoundedPoint> fast = toSk42 ? FastWgsToSk42(b, sets) : FastSk42ToWgs(b, sets);
      ASSERT_EQ(std::fetestexcept(FE_ALL_EXCEPT & ~FE_INEXACT & ~FE_UNDERFLOW), 0);
      const GeodeticPoint exact = toSk42 ? WgsToSk42(p, sets) : Sk42ToWgs(p, sets);
      Outcomes& o = toSk42 ? forward : back;
      if (!fast) {
        ++o.refused;
        continue;
      }
      ASSERT_TRUE(Within(fast->B, exact.B) && Within(fast->L, exact.L) && Within(fast->H, exact.H))
          << c.name << " " << p.B << " " << p.L << " " << p.H;
      ++(Decided(*fast) ? o.decided : o.pair);
    }
  }
  std::printf("%s\n", c.name);
  forward.Report("  from WGS-84");
  back.Report("  from SK-42");
}

INSTANTIATE_TEST_SUITE_P(
    Points, FastChain,
    testing::Values(Case{"region", 35, 82, 19, 190, -100, 5000, false},
                    Case{"region, random elements", 35, 82, 19, 190, -100, 5000, true},
                    Case{"the whole earth", -90, 90, -180, 180, -1000, 10000, true},
                    Case{"near the poles", 89.999, 90, -180, 180, 0, 100, false},
                    Case{"far longitudes", -60, 60, -10000, 10000, 0, 100, true},
                    Case{"near the equator and Greenwich", -1e-6, 1e-6, -1e-6, 1e-6, -1e-3, 1e-3,
                         false},
                    Case{"beyond the poles", 90, 10000, -180, 180, 0, 100, false},
                    Case{"far heights", 40, 60, 30, 60, -9e5, 9e5, false}),
    [](const testing::TestParamInfo<Case>& info) { return "Case" + std::to_string(info.index); });

TEST(FastChain, LeavesToTheExactChainWhatItDoesNotTake) {
  FixedElementSource standard;
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  for (const GeodeticPoint p : {GeodeticPoint{nan, 30, 0}, GeodeticPoint{55, inf, 0},
                                GeodeticPoint{55, 30, nan}, GeodeticPoint{1e5, 30, 0},
                                GeodeticPoint{55, 30, -6.4e6}, GeodeticPoint{55, 30, 2e6},
                                GeodeticPoint{1e-40, 30, 0}, GeodeticPoint{55, 1e-300, 0}}) {
    ClearFaults();
    EXPECT_FALSE(FastWgsToSk42({Exact(p.B), Exact(p.L), Exact(p.H)}, standard)) << p.B << " " << p.L << " " << p.H;
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
  }
  TransformElements huge{1e300, 0, 0, 0, 0, 0, 0};
  FixedElementSource hugeSets(huge, huge);
  ClearFaults();
  EXPECT_FALSE(FastWgsToSk42({Exact(55), Exact(37), Exact(0)}, hugeSets));
}

TEST(FastPlaneSeries, GivesTheExactSeriesValuesWithinTheirBounds) {
  std::mt19937_64 random(20261226);
  std::uniform_real_distribution<double> latitude(-89.9, 89.9), difference(-4, 4);
  std::uniform_real_distribution<double> x(-1e7, 1e7), y(100000, 900000), meridian(-180, 180);
  Outcomes forward, inverse;
  for (std::uint64_t i = 0; i < PointsPerCase(250000); ++i) {
    const long double B = latitude(random) * 3600.0L, l = difference(random) * 3600.0L;
    ClearFaults();
    const std::optional<BoundedPlanePoint> f = FastGaussKrugerForward(Exact(B), Exact(l));
    const PlanePoint e = GaussKrugerForward(B, l);
    ASSERT_TRUE(f);
    ASSERT_TRUE(Within(f->X, e.X) && Within(f->Y, e.Y)) << B << " " << l;
    ++(f->X.e == 0 && f->Y.e == 0 ? forward.decided : forward.pair);

    const long double X = x(random), Y = y(random), L0 = meridian(random);
    ClearFaults();
    const std::optional<BoundedPlaneLatLon> g = FastGaussKrugerInverse(X, Y, L0);
    const PlaneLatLon h = GaussKrugerInverse({X, Y}, L0);
    ASSERT_TRUE(g);
    ASSERT_TRUE(Within(g->B, h.B) && Within(g->L, h.L)) << X << " " << Y << " " << L0;
    ++(g->B.e == 0 && g->L.e == 0 ? inverse.decided : inverse.pair);
  }
  forward.Report("plane series, forward");
  inverse.Report("plane series, inverse");
}

}  // namespace
