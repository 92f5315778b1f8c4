// The plane halves' fast path against the exact halves over the region, in
// the zones the rows choose: the exact values within the bounds, and most
// points decided, so that a gate which turns the fast path away fails here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

#include "geodesy/Faults.h"
#include "sheet/LongitudeDifference.h"
#include "sheet/PlaneHalves.h"
#include "sheet/Zones.h"

namespace {

using namespace geodesy;

bool Within(const Bounded& b, long double exact) { return Lowest(b) <= exact && exact <= Highest(b); }

TEST(PlaneHalvesFastPath, GivesTheExactHalvesValuesAndDecidesMostPoints) {
  std::mt19937_64 random(20270106);
  std::uniform_real_distribution<double> latitude(35, 82), longitude(19, 190);
  constexpr int kPoints = 50000;
  int forwardDecided = 0, inverseDecided = 0;
  for (int i = 0; i < kPoints; ++i) {
    const double B = latitude(random), L = longitude(random);
    const long double axialMeridian = sheet::ZoneOfLongitude(L).axialMeridian;
    const PlanePoint exact = sheet::PlaneOfSk42(B, L, axialMeridian);
    const std::optional<BoundedPlanePoint> fast = sheet::FastPlaneOfSk42(Exact(B), Exact(L), axialMeridian);
    ASSERT_TRUE(fast) << B << " " << L;
    ASSERT_TRUE(Within(fast->X, exact.X) && Within(fast->Y, exact.Y)) << B << " " << L;
    forwardDecided += RoundedToDouble(fast->X).e == 0 && RoundedToDouble(fast->Y).e == 0;

    const PlanePoint plane{RoundToDouble(exact.X), RoundToDouble(exact.Y)};
    const sheet::Sk42LatLon back = sheet::Sk42OfPlane(plane, axialMeridian);
    const std::optional<sheet::BoundedSk42LatLon> fastBack = sheet::FastSk42OfPlane(plane, axialMeridian);
    ASSERT_TRUE(fastBack) << plane.X << " " << plane.Y;
    ASSERT_TRUE(Within(fastBack->B, back.B) && Within(fastBack->L, back.L)) << plane.X << " " << plane.Y;
    if (fastBack->B.e == 0 && fastBack->L.e == 0) {
      ++inverseDecided;
      ASSERT_EQ(fastBack->B.v, back.B);
      ASSERT_EQ(fastBack->L.v, back.L);
    }
  }
  std::printf("decided: forward %.2f %%, inverse %.2f %%\n", 100.0 * forwardDecided / kPoints,
              100.0 * inverseDecided / kPoints);
  // A little below the shares measured: 98.74 % and 98.99 %.
  EXPECT_GE(100.0 * forwardDecided / kPoints, 97.5);
  EXPECT_GE(100.0 * inverseDecided / kPoints, 97.5);
}

// A longitude from the datum chain carries a bound: its whole degrees must be
// those of every value within it, or the point is left to the exact half.
TEST(PlaneHalvesFastPath, TakesABoundedLongitudeOnlyWhenItsWholeDegreesAreKnown) {
  const long double axialMeridian = 39;
  const double latitude = 55.5;
  struct Case {
    long double longitude;
    double bound;
    bool taken;
  };
  for (const Case c : {Case{37.5L, 1e-12, true}, Case{-37.5L, 1e-12, true}, Case{37 + 1e-14L, 1e-13, false},
                       Case{37 - 1e-14L, 1e-13, false}, Case{-37 + 1e-14L, 1e-13, false}}) {
    const Bounded longitude{c.longitude, std::fabs(static_cast<double>(c.longitude)), c.bound};
    const std::optional<BoundedPlanePoint> fast = sheet::FastPlaneOfSk42(Exact(latitude), longitude, axialMeridian);
    ASSERT_EQ(fast.has_value(), c.taken) << c.longitude;
    if (!fast) continue;
    for (const long double end : {c.longitude - c.bound / 2, c.longitude + c.bound / 2}) {
      const PlanePoint exact = sheet::PlaneOfSk42(latitude, static_cast<double>(end), axialMeridian);
      EXPECT_TRUE(Within(fast->X, exact.X) && Within(fast->Y, exact.Y)) << end;
    }
  }
}

// The longitude difference in arc seconds, exact where its parts are: the
// window's degrees, minutes and seconds, each with its own sign, and a cell's
// decimal degrees.
TEST(LongitudeDifference, IsExactWhereItsPartsAre) {
  struct Parts {
    long double degrees, minutes, seconds, axialMeridian, arcSeconds;
  };
  for (const Parts& p : {Parts{37, 30, 15, 39, -5385}, Parts{-37, -30, -15, -39, 5385},
                        Parts{41, 0, 0.5L, 39, 7200.5L}, Parts{177, 59, 59, -177, 1277999}})
    EXPECT_EQ(sheet::LongitudeDifferenceFromDms(p.degrees, p.minutes, p.seconds, p.axialMeridian),
              p.arcSeconds)
        << p.degrees << " " << p.minutes << " " << p.seconds;
  struct Degrees {
    double longitude;
    long double axialMeridian;
    double arcSeconds;
  };
  for (const Degrees& d : {Degrees{37.5, 39, -5400}, Degrees{-37.25, -39, 6300}, Degrees{180.125, 177, 11250}})
    EXPECT_EQ(sheet::LongitudeDifferenceFromDecimalDegrees(d.longitude, d.axialMeridian), d.arcSeconds)
        << d.longitude;
}

}  // namespace
