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
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "geodesy/DatumChain.h"
#include "geodesy/FastDatumChain.h"
#include "geodesy/FastFunctions.h"
#include "geodesy/FastPathGates.h"
#include "geodesy/FastPlaneSeries.h"
#include "geodesy/Faults.h"
#include "geodesy/PlaneSeries.h"

namespace {

using namespace geodesy;

// Without the variable the case's own default holds. A text with no number at its start is read as
// 0 random points.
std::uint64_t PointsPerCase(std::uint64_t byDefault) {
  const char* text = std::getenv("PEREVOD_FAST_POINTS");
  return text ? std::strtoull(text, nullptr, 10) : byDefault;
}

namespace ff = fast_functions;

long double Reference(__float128 y) { return static_cast<long double>(y); }

// |got - reference| relative to the reference (0 of 0, infinite of any other value).
double RelativeError(long double got, __float128 reference) {
  if (reference == 0) return got == 0 ? 0 : INFINITY;
  return static_cast<double>(fabsq(static_cast<__float128>(got) - reference) / fabsq(reference));
}

// Both ends count as inside. A NaN fails the comparisons, so it is never within.
bool Within(const Bounded& b, long double exact) { return Lowest(b) <= exact && exact <= Highest(b); }

// Arguments in radians where the functions are used: latitudes, longitudes to
// 10^4 degrees, and the doubles nearest multiples of pi/2, where the
// reduction works hardest.
std::vector<long double> Arguments(std::uint64_t count) {
  std::mt19937_64 random(20261225);
  std::vector<long double> xs;
  std::uniform_real_distribution<double> latitude(-1.5707963267948966, 1.5707963267948966);
  std::uniform_real_distribution<double> far(-kLargestFastAngle, kLargestFastAngle);
  // The count is a scale, not the total: 200000 gives 100000 latitudes, 50000 far angles and 223 *
  // 64 * 2 = 28544 doubles around the multiples of pi/2, plus the two tiny values.
  for (std::uint64_t i = 0; i < count / 2; ++i) xs.push_back(latitude(random));
  for (std::uint64_t i = 0; i < count / 4; ++i) xs.push_back(far(random));
  // 111 quarter turns are 9990 degrees, the last multiple of 90 below 10^4. nextafter only steps
  // upward here, but k and -k, with both signs pushed, cover 64 doubles on each side of a
  // multiple, the nearest one included.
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

// The largest relative error seen of one function, in units of u = 2^-64.
struct Worst {
  const char* name;
  double relative = 0;
  long double at = 0;
  void See(double error, long double x) {
    if (error > relative) relative = error, at = x;
  }
};

void Print(std::initializer_list<Worst> worst) {
  std::printf("largest relative errors, in u = 2^-64:");
  for (const Worst& w : worst) std::printf(" %s %.2f (at %La)", w.name, w.relative / ff::u, w.at);
  std::printf("\n");
}

// The library's functions against quadruple precision, each within kLibrary
// of its value: a library that exceeds the figure the bounds take fails here.
void ExpectWithinTheLibraryFigure(Worst& worst, long double x, long double got, __float128 reference) {
  const double error = RelativeError(got, reference);
  worst.See(error, x);
  ASSERT_LE(error, ff::kLibrary) << worst.name << " at " << std::hexfloat << x;
}

TEST(FastFunctions, SineAndCosineAreWithinTheirFigureOfQuadruplePrecision) {
  Worst fastSin{"fast sin"}, fastCos{"fast cos"}, sin{"sinl"}, cos{"cosl"};
  for (const long double x : Arguments(PointsPerCase(200000))) {
    const BoundedSinCos f = SinCosOf(Exact(x));
    const __float128 q = x;
    const __float128 s = sinq(q), c = cosq(q);
    // The fast functions' own figure: kFast relative and kFastAbsolute.
    for (const auto& [worst, fast, reference] : {std::tuple{&fastSin, f.sin.v, s}, std::tuple{&fastCos, f.cos.v, c}}) {
      const long double error = Reference(fabsq(static_cast<__float128>(fast) - reference));
      ASSERT_LE(error, ff::kFast * std::fabs(fast) + ff::kFastAbsolute) << worst->name << " at " << std::hexfloat << x;
      worst->See(static_cast<double>(std::max(0.0L, error - ff::kFastAbsolute) / std::fabs(fast)), x);
    }
    ExpectWithinTheLibraryFigure(sin, x, sinl(x), s);
    ExpectWithinTheLibraryFigure(cos, x, cosl(x), c);
    // And so the bounds hold against the library itself.
    ASSERT_TRUE(Within(f.sin, sinl(x)) && Within(f.cos, cosl(x))) << x;
  }
  Print({fastSin, fastCos, sin, cos});
}

TEST(FastFunctions, TangentCosineOfTwiceAndPowersKeepTheirBounds) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> latitude(-1.5707963267948966, 1.5707963267948966);
  // Where the datum shift takes the powers: 1 - e^2 sin^2 B for the
  // ellipsoids' mean e^2, and the gate's whole interval.
  std::uniform_real_distribution<long double> w(0.99L, 1.0L), gate(0.9L, 1.1L);
  Worst tan{"tanl"}, cos2{"cosl(2x)"}, half{"powl(w, -0.5)"}, threeHalves{"powl(w, -1.5)"};
  for (std::uint64_t i = 0; i < PointsPerCase(200000); ++i) {
    const long double x = latitude(random);
    const BoundedSinCos f = SinCosOf(Exact(x));
    ExpectWithinTheLibraryFigure(tan, x, tanl(x), tanq(static_cast<__float128>(x)));
    ExpectWithinTheLibraryFigure(cos2, x, cosl(2 * x), cosq(2 * static_cast<__float128>(x)));
    ASSERT_TRUE(Within(TanOf(Exact(x), f), tanl(x))) << x;
    ASSERT_TRUE(Within(CosOfTwiceOf(Exact(x), f), cosl(2 * x))) << x;
    const long double v = i % 2 ? w(random) : gate(random);
    ExpectWithinTheLibraryFigure(half, v, powl(v, -0.5L), powq(v, static_cast<__float128>(-0.5)));
    ExpectWithinTheLibraryFigure(threeHalves, v, powl(v, -1.5L), powq(v, static_cast<__float128>(-1.5)));
    ASSERT_TRUE(Within(PowersOf(Exact(v)).minusHalf, powl(v, -0.5L))) << v;
    ASSERT_TRUE(Within(PowersOf(Exact(v)).minusThreeHalves, powl(v, -1.5L))) << v;
  }
  Print({tan, cos2, half, threeHalves});
}

// What the tests above measure stays below the figures (2u for the fast and
// the library's functions alike), so a figure cut to half would pass them;
// the figures are held to what they are derived from.
TEST(FastFunctions, TheFiguresAreAtLeastTheirDerivations) {
  // The error analysis of the fast sine and cosine (FastFunctions.h): 4.3u.
  EXPECT_GE(ff::kFast, 4.3 * ff::u);
  // Its absolute part, which the same analysis gives as 2^-168 (the
  // argument's reduction, within 2^-170, carried through the series).
  EXPECT_GE(ff::kFastAbsolute, 0x1p-168);
  // The library's table (FastFunctions.cpp): at most 2 ulp, and an ulp is up
  // to 2u of the value.
  EXPECT_GE(ff::kLibrary, 2 * (2 * ff::u));
}

// The powers' own share of their bounds, taken out of the bound of an exact
// argument (the library's share removed), is at least the roundings they
// make: for w^-0.5 the square root and the division (2u), for w^-1.5 the
// square root, the product and the division (3u). Measured against the
// library, the library's share would hide a share cut below them.
TEST(FastFunctions, ThePowersOwnSharesAreAtLeastTheirRoundings) {
  for (const long double w : {0.9L, 0.99L, 1.0L, 1.05L, 1.1L}) {
    const BoundedPowers p = PowersOf(Exact(w));
    for (const auto& [power, roundings] : {std::pair{p.minusHalf, 2}, std::pair{p.minusThreeHalves, 3}}) {
      const double own = (power.e / ff::kGrow - ff::kLibrary * power.a) / (1 + ff::kLibrary);
      EXPECT_GE(own, roundings * ff::u * power.a * (1 - 0x1p-40)) << w << ", " << roundings << " roundings";
    }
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
  // The powers where their derivatives are largest, at the gate's 0.9.
  const Bounded w{0.9L + 2e-9L, 0.9, 1e-9};
  const BoundedPowers p = PowersOf(w);
  for (const long double v : {w.v - 1e-9L, w.v + 1e-9L}) {
    EXPECT_TRUE(Within(p.minusHalf, powl(v, -0.5L))) << v;
    EXPECT_TRUE(Within(p.minusThreeHalves, powl(v, -1.5L))) << v;
  }
}

// ---- The rules of the bounded arithmetic, against the exact differences of
// the two paths' extended results (exact in quadruple precision).

// |fast - exact| within the bound as it is used (with its allowance for its
// own roundings, kSafety), and within Lowest .. Highest.
void ExpectBounds(const Bounded& fast, long double exact, const std::string& what) {
  const __float128 distance = fabsq(static_cast<__float128>(fast.v) - exact);
  EXPECT_LE(distance, static_cast<__float128>(bounded::Used(fast.e)))
      << what << std::hexfloat << ": fast " << fast.v << ", exact " << exact << ", bound " << fast.e;
  EXPECT_TRUE(Within(fast, exact)) << what << std::hexfloat << ": fast " << fast.v << ", exact " << exact;
}

// Operands of one operation: the exact path's values and the fast path's.
struct Operands {
  long double exactX, exactY;
  Bounded x, y;
};

// A fast operand from the exact one: `ulps` extended ulps away, with the bound
// that distance (rounded up to a double).
Bounded Away(long double exact, int ulps) {
  long double v = exact;
  for (int k = 0; k < std::abs(ulps); ++k) v = std::nextafter(v, ulps > 0 ? INFINITY : -INFINITY);
  double e = static_cast<double>(std::fabs(v - exact));
  if (e < std::fabs(v - exact)) e = std::nextafter(e, INFINITY);
  return {v, bounded::Magnitude(v), e};
}

// Each binary rule on one pair of operands: both operands bounded, and each
// with the other held alike by both paths.
void ExpectEveryRule(const Operands& o, const std::string& what) {
  const Bounded exactY = Exact(o.exactY), exactX = Exact(o.exactX);
  ExpectBounds(o.x + o.y, o.exactX + o.exactY, what + " x + y");
  ExpectBounds(o.x - o.y, o.exactX - o.exactY, what + " x - y");
  ExpectBounds(o.x * o.y, o.exactX * o.exactY, what + " x * y");
  ExpectBounds(o.x + o.exactY, o.exactX + o.exactY, what + " x + c");
  ExpectBounds(o.exactX - o.y, o.exactX - o.exactY, what + " c - y");
  ExpectBounds(o.x - o.exactY, o.exactX - o.exactY, what + " x - c");
  ExpectBounds(o.x * o.exactY, o.exactX * o.exactY, what + " x * c");
  ExpectBounds(o.exactX * o.y, o.exactX * o.exactY, what + " c * y");
  ExpectBounds(o.x * exactY, o.exactX * o.exactY, what + " x * exact y");
  ExpectBounds(-o.x, -o.exactX, what + " -x");
  if (o.exactY != 0) {
    ExpectBounds(o.x / o.y, o.exactX / o.exactY, what + " x / y");
    ExpectBounds(o.x / o.exactY, o.exactX / o.exactY, what + " x / c");
    ExpectBounds(o.exactX / o.y, o.exactX / o.exactY, what + " c / y");
    ExpectBounds(exactX / o.y, o.exactX / o.exactY, what + " exact x / y");
  }
}

TEST(BoundedArithmetic, EachRuleBoundsTheDistanceOfTheTwoPathsResults) {
  // Where the rounding takes its whole allowance: 1 + y with the fast y just
  // above half an ulp of 1 and the exact one just below, which round apart
  // by an ulp (2u) for a distance of operands of 2^-126.
  const long double below = 0x1p-64L - 0x1p-128L, above = 0x1p-64L + 0x1p-126L;
  const Bounded y{above, bounded::Magnitude(above), static_cast<double>(above - below)};
  ExpectBounds(Exact(1) + y, 1 + below, "1 + y, rounding apart");
  ExpectBounds(1.0L + y, 1 + below, "1 + y, rounding apart");
  ExpectBounds(Exact(1) - (-y), 1 - (-below), "1 - (-y), rounding apart");
  ExpectBounds(1.0L - (-y), 1 - (-below), "1 - (-y), rounding apart");
  // Every rule on random operands.
  std::mt19937_64 random(29);
  for (int i = 0; i < 20000; ++i) {
    // Significands of every bit, from just below to just above powers of 2,
    // operands 1 or 2 ulps apart, of either sign, and far apart in size.
    const int scale = static_cast<int>(random() % 3) * 40 - 40;
    const long double x = std::ldexp(std::ldexp(static_cast<long double>(random() | (1ULL << 63)), -63), scale);
    const long double z = std::ldexp(static_cast<long double>(random() | (1ULL << 63)), -63);
    const long double exactX = random() % 2 ? x : -x, exactY = z;
    const int ulpsX = static_cast<int>(random() % 5) - 2, ulpsY = static_cast<int>(random() % 5) - 2;
    ExpectEveryRule({exactX, exactY, Away(exactX, ulpsX), Away(exactY, ulpsY)}, "random operands");
    if (HasFailure()) return;
  }
}

// The extended subtraction of a bound rounds; Lowest and Highest lie outward
// of v -+ e themselves, not only of the extended values next to them.
TEST(BoundedArithmetic, LowestAndHighestLieOutsideTheBoundItself) {
  for (const Bounded b : {Bounded{1, 1, 0x1p-70}, Bounded{-3, 3, 0x1p-66}, Bounded{1e6L, 1e6, 1e-20},
                          Bounded{0x1p-90L, 0x1p-90, 0x1p-160}, Bounded{0, 0, 0x1p-30}}) {
    EXPECT_LE(static_cast<__float128>(Lowest(b)), static_cast<__float128>(b.v) - b.e) << b.v << " " << b.e;
    EXPECT_GE(static_cast<__float128>(Highest(b)), static_cast<__float128>(b.v) + b.e) << b.v << " " << b.e;
  }
}

// A bound loses up to half its double's ulp at each rounding; a few hundred
// of them in a row are what kSafety allows for. Here each term is lost whole.
TEST(BoundedArithmetic, BoundsRoundedDownAFewHundredTimesStillHold) {
  const long double term = 0x1p-53L - 0x1p-63L;
  Bounded fast{0, 0, 1};
  long double exact = 1;
  for (int k = 0; k < 300; ++k) {
    fast = fast + Bounded{0, 0, static_cast<double>(term)};
    exact = exact + term;
  }
  ASSERT_EQ(fast.e, 1.0);  // every term lost
  EXPECT_TRUE(Within(fast, exact)) << std::hexfloat << exact << " " << Highest(fast);
}

// Rounding to double: decided where every value within the bound gives the
// same double, the pair either side of a midpoint otherwise.
TEST(BoundedArithmetic, RoundingToDoubleGivesTheDoubleOfEveryValueWithinTheBound) {
  const long double midpoint = 1 + 0x1p-53L;
  struct Case {
    Bounded x;
    bool decided;
  };
  for (const Case c : {Case{{midpoint, 1, 0x1p-62}, false}, Case{{midpoint + 0x1p-58L, 1, 0x1p-62}, true},
                       Case{{midpoint - 0x1p-58L, 1, 0x1p-62}, true}, Case{{-midpoint, 1, 0x1p-63}, false},
                       Case{{1e300L, 1e300, 1e285}, false}, Case{{0.1L, 0.1, 0x1p-80}, true}}) {
    const Bounded d = RoundedToDouble(c.x);
    EXPECT_EQ(d.e == 0, c.decided) << std::hexfloat << c.x.v;
    for (const long double exact : {Lowest(c.x), c.x.v, Highest(c.x)}) {
      const long double v = static_cast<long double>(static_cast<double>(exact));
      if (exact < c.x.v - c.x.e || exact > c.x.v + c.x.e) continue;
      EXPECT_TRUE(Within(d, v)) << std::hexfloat << c.x.v << " at " << exact;
      if (c.decided) {
        EXPECT_EQ(d.v, v) << std::hexfloat << c.x.v << " at " << exact;
      }
    }
    for (const long double exact : {c.x.v - c.x.e, c.x.v + c.x.e})
      EXPECT_TRUE(Within(d, static_cast<double>(exact))) << std::hexfloat << c.x.v << " at " << exact;
  }
}

// A gate takes a value only when every value its bound allows is within the
// gate's limits: the exact path's value may lie anywhere in it.
TEST(FastPathGates, TakeAValueOnlyWhenEveryValueWithinItsBoundIsWithinThem) {
  const long double largest = fast_path_gates::kLargestDegrees;
  const long double smallest = fast_path_gates::kSmallestMagnitude;
  struct Case {
    Bounded x;
    bool taken;
  };
  for (const Case c : {Case{Exact(0), true}, Case{Exact(largest), true}, Case{Exact(-largest), true},
                       Case{Exact(smallest), true}, Case{Exact(smallest / 2), false},
                       Case{{largest - 1, 1e4, 0.5}, true}, Case{{largest - 1, 1e4, 2}, false},
                       Case{{1 - largest, 1e4, 2}, false}, Case{{4 * smallest, 0x1p-98, 0x1p-99}, true},
                       Case{{2 * smallest, 0x1p-99, 0x1p-99 * 0.75}, false}, Case{{0, 0, 0x1p-200}, false}})
    EXPECT_EQ(WithinGate(c.x, largest), c.taken) << std::hexfloat << c.x.v << " within " << c.x.e;
}

TEST(FastFunctions, TheLibraryOfThisBuildIsOneWhoseFiguresAreKept) {
  EXPECT_TRUE(LibraryFiguresHold());
}

// How the fast path ended for one point.
struct Outcomes {
  std::uint64_t decided = 0, pair = 0, refused = 0;
  double DecidedPercent() const { return 100.0 * decided / (decided + pair + refused); }
  void Report(const char* name) const {
    const double all = static_cast<double>(decided + pair + refused);
    std::printf("%s: %llu points, all decided %.4f %%, a pair left %.4f %%, not taken %.4f %%\n",
                name, static_cast<unsigned long long>(decided + pair + refused), 100 * decided / all,
                100 * pair / all, 100 * refused / all);
  }
};

// The fast path is only worth its proof while it decides most points: each
// case's share of points decided is held a little below the share measured
// (the lower of the two directions, on 125000 points), so that a gate or a
// bound that turns it away from its points fails here.
struct Case {
  const char* name;
  double latitudeFrom, latitudeTo, longitudeFrom, longitudeTo, heightFrom, heightTo;
  bool randomElements;
  double decidedPercentAtLeast;
};

// Elements of any sign, up to several times the standard's.
TransformElements RandomElements(std::mt19937_64& random, bool rotations) {
  std::uniform_real_distribution<double> shift(-200, 200), turn(-2, 2), scale(-3e-6, 3e-6);
  // Braces evaluate from left to right, so the draws reach the fields in a fixed order. Without
  // rotations the two about X and Y are exactly 0 and draw nothing from the generator.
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
  EXPECT_GE(forward.DecidedPercent(), c.decidedPercentAtLeast) << c.name << ", from WGS-84";
  EXPECT_GE(back.DecidedPercent(), c.decidedPercentAtLeast) << c.name << ", from SK-42";
}

INSTANTIATE_TEST_SUITE_P(
    Points, FastChain,
    testing::Values(Case{"region", 35, 82, 19, 190, -100, 5000, false, 97.5},  // 98.55 measured
                    Case{"region, random elements", 35, 82, 19, 190, -100, 5000, true, 97},  // 98.14
                    Case{"the whole earth", -90, 90, -180, 180, -1000, 10000, true, 97.5},  // 98.55
                    Case{"near the poles", 89.999, 90, -180, 180, 0, 100, false, 85.5},  // 86.84
                    Case{"far longitudes", -60, 60, -10000, 10000, 0, 100, true, 88},  // 89.01
                    Case{"near the equator and Greenwich", -1e-6, 1e-6, -1e-6, 1e-6, -1e-3, 1e-3,
                         false, 86.5},  // 87.89
                    Case{"beyond the poles", 90, 10000, -180, 180, 0, 100, false, 91.5},  // 92.46
                    Case{"far heights", 40, 60, 30, 60, -9e5, 9e5, false, 98.4}),  // 99.40
    [](const testing::TestParamInfo<Case>& info) { return "Case" + std::to_string(info.index); });

TEST(FastChain, LeavesToTheExactChainWhatItDoesNotTake) {
  FixedElementSource standard;
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  // Each point has one coordinate out of reach: not finite, an angle past 10^4 degrees, a height
  // that nearly cancels the Earth's radius or is too far out, or an angle that is tiny but not
  // zero.
  for (const GeodeticPoint p : {GeodeticPoint{nan, 30, 0}, GeodeticPoint{55, inf, 0},
                                GeodeticPoint{55, 30, nan}, GeodeticPoint{1e5, 30, 0},
                                GeodeticPoint{55, 30, -6.4e6}, GeodeticPoint{55, 30, 2e6},
                                GeodeticPoint{1e-40, 30, 0}, GeodeticPoint{55, 1e-300, 0}}) {
    ClearFaults();
    EXPECT_FALSE(FastWgsToSk42({Exact(p.B), Exact(p.L), Exact(p.H)}, standard)) << p.B << " " << p.L << " " << p.H;
    // The refusal must be quiet as well: an ordinary < on a NaN raises FE_INVALID, which the exact
    // chain would then report as a pending fault.
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
  }
  // Here the point is ordinary, and the elements alone must cause the refusal.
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
    // Decided where the doubles X and Y round to are (the form the callers take).
    ++(RoundedToDouble(f->X).e == 0 && RoundedToDouble(f->Y).e == 0 ? forward.decided : forward.pair);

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
  // Held below the shares measured on 250000 points, as for the chains.
  EXPECT_GE(forward.DecidedPercent(), 97);  // 98.29
  EXPECT_GE(inverse.DecidedPercent(), 95);  // 96.09
}

}  // namespace
