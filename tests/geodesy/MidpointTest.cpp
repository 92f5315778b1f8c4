// The fast path next to the midpoints between doubles, where a value within
// its bound may round either way: on inputs found to put one of the exact
// path's extended values (seen through RoundingHook.h) within a few units of
// its last place of a midpoint, the fast path gives the exact doubles, or a
// pair around them, or leaves the point to the exact path.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>

#include "geodesy/DatumChain.h"
#include "geodesy/FastDatumChain.h"
#include "geodesy/FastPlaneSeries.h"
#include "geodesy/Faults.h"
#include "geodesy/PlaneSeries.h"
#include "tests/geodesy/RoundingHook.h"

namespace {

using namespace geodesy;

std::uint64_t PointsPerCase(std::uint64_t byDefault) {
  const char* text = std::getenv("PEREVOD_FAST_POINTS");
  return text ? std::strtoull(text, nullptr, 10) : byDefault;
}

// How near a midpoint the rows are taken: in units of the extended format's last place.
constexpr long double kNearUnits = 4;

// The distance of v from the midpoint of the two doubles nearest it, in
// units of the extended format's last place at v.
long double UnitsFromMidpoint(long double v) {
  if (!std::isfinite(v) || v == 0) return INFINITY;
  const double d = static_cast<double>(v);
  if (!std::isfinite(d)) return INFINITY;
  const double other = std::nextafter(d, static_cast<long double>(d) < v ? INFINITY : -INFINITY);
  const long double midpoint = (static_cast<long double>(d) + other) / 2;
  int exponent;
  std::frexp(v, &exponent);
  return std::fabs(v - midpoint) / std::ldexp(1.0L, exponent - 64);
}

// The least distance from a midpoint among the roundings made while it watches.
class NearestMidpoint : public rounding_hook::Watcher {
 public:
  NearestMidpoint() { rounding_hook::watching = this; }
  ~NearestMidpoint() { rounding_hook::watching = nullptr; }
  void See(long double extended) override { units = std::min(units, UnitsFromMidpoint(extended)); }
  long double units = INFINITY;
};

bool Within(const Bounded& b, long double exact) { return Lowest(b) <= exact && exact <= Highest(b); }

// A decided coordinate is the exact double itself; a pair holds it.
::testing::AssertionResult Agrees(const Bounded& fast, long double exact) {
  if (fast.e == 0 ? fast.v == exact : Within(fast, exact)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << std::hexfloat << "fast " << fast.v << " (bound " << fast.e
                                       << "), exact " << exact;
}

// The rows found and how the fast path ended for them.
struct Found {
  std::uint64_t rows = 0, decided = 0, pair = 0, refused = 0;
  void Report(const char* name) const {
    std::printf("%s: %llu rows within %.0Lf units of a midpoint: %llu decided, %llu a pair, %llu not taken\n",
                name, static_cast<unsigned long long>(rows), kNearUnits,
                static_cast<unsigned long long>(decided), static_cast<unsigned long long>(pair),
                static_cast<unsigned long long>(refused));
  }
};

struct ChainCase {
  const char* name;
  double latitudeFrom, latitudeTo, longitudeFrom, longitudeTo, heightFrom, heightTo;
  bool randomElements;
};

void PrintTo(const ChainCase& c, std::ostream* out) { *out << c.name; }

TransformElements RandomElements(std::mt19937_64& random, bool rotations) {
  std::uniform_real_distribution<double> shift(-200, 200), turn(-2, 2), scale(-3e-6, 3e-6);
  return {shift(random), shift(random), shift(random), rotations ? turn(random) : 0,
          rotations ? turn(random) : 0, turn(random), scale(random)};
}

class ChainNearMidpoints : public testing::TestWithParam<ChainCase> {};

TEST_P(ChainNearMidpoints, TheFastChainAgreesOrLeavesThePoint) {
  const ChainCase& c = GetParam();
  std::mt19937_64 random(20270104);
  std::uniform_real_distribution<double> latitude(c.latitudeFrom, c.latitudeTo),
      longitude(c.longitudeFrom, c.longitudeTo), height(c.heightFrom, c.heightTo);
  FixedElementSource standard;
  Found found;
  const std::uint64_t points = PointsPerCase(100000);
  for (std::uint64_t i = 0; i < points; ++i) {
    FixedElementSource randomSets(RandomElements(random, false), RandomElements(random, true));
    ElementSource& sets = c.randomElements ? static_cast<ElementSource&>(randomSets) : standard;
    const GeodeticPoint p{latitude(random), longitude(random), height(random)};
    for (const bool toSk42 : {true, false}) {
      ClearFaults();
      GeodeticPoint exact;
      long double units;
      {
        NearestMidpoint nearest;
        exact = toSk42 ? WgsToSk42(p, sets) : Sk42ToWgs(p, sets);
        units = nearest.units;
      }
      if (units > kNearUnits) continue;
      ++found.rows;
      ClearFaults();
      const BoundedPoint b{Exact(p.B), Exact(p.L), Exact(p.H)};
      const std::optional<BoundedPoint> fast = toSk42 ? FastWgsToSk42(b, sets) : FastSk42ToWgs(b, sets);
      if (!fast) {
        ++found.refused;
        continue;
      }
      ++(Decided(*fast) ? found.decided : found.pair);
      ASSERT_TRUE(Agrees(fast->B, exact.B)) << c.name << ", B of " << p.B << " " << p.L << " " << p.H;
      ASSERT_TRUE(Agrees(fast->L, exact.L)) << c.name << ", L of " << p.B << " " << p.L << " " << p.H;
      ASSERT_TRUE(Agrees(fast->H, exact.H)) << c.name << ", H of " << p.B << " " << p.L << " " << p.H;
    }
  }
  found.Report(c.name);
  // About a tenth of the rows (5 % from WGS-84 alone): the search finds what it looks for.
  EXPECT_GE(found.rows, points / 20) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Points, ChainNearMidpoints,
    testing::Values(ChainCase{"region", 35, 82, 19, 190, -100, 5000, false},
                    ChainCase{"region, random elements", 35, 82, 19, 190, -100, 5000, true},
                    ChainCase{"the whole earth", -90, 90, -180, 180, -1000, 10000, true}),
    [](const testing::TestParamInfo<ChainCase>& info) { return "Case" + std::to_string(info.index); });

TEST(PlaneSeriesNearMidpoints, TheFastSeriesAgreeOrLeaveThePoint) {
  std::mt19937_64 random(20270105);
  std::uniform_real_distribution<double> latitude(-89.9, 89.9), difference(-4, 4);
  std::uniform_real_distribution<double> x(-1e7, 1e7), y(100000, 900000), meridian(-180, 180);
  Found forward, inverse;
  const std::uint64_t points = PointsPerCase(100000);
  for (std::uint64_t i = 0; i < points; ++i) {
    const long double B = latitude(random) * 3600.0L, l = difference(random) * 3600.0L;
    ClearFaults();
    PlanePoint e;
    long double units;
    {
      NearestMidpoint nearest;
      e = GaussKrugerForward(B, l);
      units = std::min({nearest.units, UnitsFromMidpoint(e.X), UnitsFromMidpoint(e.Y)});
    }
    if (units <= kNearUnits) {
      ++forward.rows;
      ClearFaults();
      const std::optional<BoundedPlanePoint> f = FastGaussKrugerForward(Exact(B), Exact(l));
      if (!f) {
        ++forward.refused;
      } else {
        // X and Y as the callers take them: rounded to double.
        const Bounded X = RoundedToDouble(f->X), Y = RoundedToDouble(f->Y);
        ++(X.e == 0 && Y.e == 0 ? forward.decided : forward.pair);
        ASSERT_TRUE(Within(f->X, e.X) && Within(f->Y, e.Y)) << B << " " << l;
        ASSERT_TRUE(Agrees(X, static_cast<double>(e.X)) && Agrees(Y, static_cast<double>(e.Y))) << B << " " << l;
      }
    }

    const long double X = x(random), Y = y(random), L0 = meridian(random);
    ClearFaults();
    PlaneLatLon h;
    {
      NearestMidpoint nearest;
      h = GaussKrugerInverse({X, Y}, L0);
      units = std::min(nearest.units, UnitsFromMidpoint(h.B));
    }
    if (units > kNearUnits) continue;
    ++inverse.rows;
    ClearFaults();
    const std::optional<BoundedPlaneLatLon> g = FastGaussKrugerInverse(X, Y, L0);
    if (!g) {
      ++inverse.refused;
      continue;
    }
    const Bounded gB = RoundedToDouble(g->B);
    ++(gB.e == 0 && g->L.e == 0 ? inverse.decided : inverse.pair);
    ASSERT_TRUE(Within(g->B, h.B) && Agrees(g->L, h.L)) << X << " " << Y << " " << L0;
    ASSERT_TRUE(Agrees(gB, static_cast<double>(h.B))) << X << " " << Y << " " << L0;
  }
  forward.Report("plane series, forward");
  inverse.Report("plane series, inverse");
  // About 4 % and 1 % of the points.
  EXPECT_GE(forward.rows, points / 50);
  EXPECT_GE(inverse.rows, points / 200);
}

}  // namespace
