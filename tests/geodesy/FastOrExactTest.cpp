// The decision between the fast path and the exact one: the switch, the check
// of the fast functions against the exact ones, and the floating-point
// environment the bounds assume.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "geodesy/FastOrExact.h"
#include "tests/support/FloatingPointEnvironment.h"

namespace {

using namespace geodesy;
using perevod_test::EnvironmentCase;
using perevod_test::kEnvironmentCases;
using perevod_test::ScopedEnvironment;

TEST(FastOrExact, TheFastPathIsOnInThisBuildAndItsDefaultEnvironment) {
  EXPECT_EQ(ProcessFastPathState(), FastPathState::On);
  EXPECT_EQ(FastPathText(FastPathStateNow()), "on");
  EXPECT_TRUE(EnvironmentFitsFastPath());
  EXPECT_TRUE(FastOrExact().Fast());
}

// Null: the variable unset.
TEST(FastOrExact, PerevodExactTurnsTheFastPathOff) {
  struct Case {
    const char* value;
    FastPathState state;
  };
  for (const Case c : {Case{"1", FastPathState::ExactAsked}, Case{"yes", FastPathState::ExactAsked},
                       Case{"0", FastPathState::On}, Case{"", FastPathState::On},
                       Case{nullptr, FastPathState::On}})
    EXPECT_EQ(DecideFastPath(c.value), c.state) << (c.value ? c.value : "unset");
  EXPECT_EQ(FastPathText(FastPathState::ExactAsked), "off: PEREVOD_EXACT is set");
}

// The fast functions with one result made wrong: a decided value one unit in
// the last place off, or a pair of doubles that does not hold the exact value.
Bounded OneUlpUp(Bounded b) {
  b.v = std::nextafter(b.v, HUGE_VALL);
  return b;
}
Bounded BoundAtZero(Bounded b) {
  b.v += b.e * 4 + std::fabs(b.v) * 0x1p-50L;
  b.e = 0;
  return b;
}

std::optional<BoundedPoint> WgsToSk42OffInLatitude(const BoundedPoint& p, ElementSource& sets) {
  std::optional<BoundedPoint> r = FastWgsToSk42(p, sets);
  if (r) r->B = OneUlpUp(r->B);
  return r;
}
std::optional<BoundedPoint> Sk42ToWgsOffInHeight(const BoundedPoint& p, ElementSource& sets) {
  std::optional<BoundedPoint> r = FastSk42ToWgs(p, sets);
  if (r) r->H = BoundAtZero(r->H);
  return r;
}
std::optional<BoundedPlanePoint> ForwardOffInY(Bounded latitude, Bounded difference) {
  std::optional<BoundedPlanePoint> r = FastGaussKrugerForward(latitude, difference);
  if (r) r->Y = OneUlpUp(r->Y);
  return r;
}
std::optional<BoundedPlaneLatLon> InverseOffInLongitude(long double X, long double Y, long double axial) {
  std::optional<BoundedPlaneLatLon> r = FastGaussKrugerInverse(X, Y, axial);
  if (r) r->L = BoundAtZero(r->L);
  return r;
}

TEST(FastOrExact, AWrongFastResultTurnsTheFastPathOff) {
  struct Case {
    const char* name;
    FastFunctionsChecked functions;
  };
  Case cases[4];
  cases[0].name = "WGS-84 to SK-42, B";
  cases[0].functions.wgsToSk42 = WgsToSk42OffInLatitude;
  cases[1].name = "SK-42 to WGS-84, H";
  cases[1].functions.sk42ToWgs = Sk42ToWgsOffInHeight;
  cases[2].name = "plane forward, Y";
  cases[2].functions.planeForward = ForwardOffInY;
  cases[3].name = "plane inverse, L";
  cases[3].functions.planeInverse = InverseOffInLongitude;
  for (const Case& c : cases)
    EXPECT_EQ(DecideFastPath(nullptr, c.functions), FastPathState::DiffersFromExact) << c.name;
  EXPECT_EQ(DecideFastPath(nullptr, {}), FastPathState::On);
}

// The check runs in the default environment whatever the caller's, and
// leaves the caller's as it was.
TEST(FastOrExact, TheCheckAgreesInAnyEnvironmentAndKeepsIt) {
  for (const EnvironmentCase& c : kEnvironmentCases) {
    SCOPED_TRACE(c.name);
    const ScopedEnvironment environment(c);
    EXPECT_EQ(DecideFastPath(nullptr), FastPathState::On);
    EXPECT_TRUE(environment.Holds());
  }
}

TEST(FastOrExact, AnEnvironmentOtherThanTheDefaultTakesTheExactPath) {
  for (const EnvironmentCase& c : kEnvironmentCases) {
    SCOPED_TRACE(c.name);
    const ScopedEnvironment environment(c);
    EXPECT_FALSE(EnvironmentFitsFastPath());
    EXPECT_FALSE(FastOrExact().Fast());
    EXPECT_EQ(FastPathStateNow(), FastPathState::OtherEnvironment);
  }
  EXPECT_TRUE(FastOrExact().Fast());
}

}  // namespace
