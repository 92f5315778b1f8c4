#include "geodesy/FastOrExact.h"

#include <gnu/libc-version.h>

#include <cfenv>
#include <cstdlib>
#include <cstring>

#include "geodesy/FastFunctions.h"
#include "geodesy/PlaneSeries.h"

namespace geodesy {

namespace {

// Whether this build rounds a*b and then the sum: with a = 1 + 2^-30 and
// b = 1 - 2^-30, a*b = 1 - 2^-60 rounds to 1 in double, so a*b - 1 is 0, and
// -2^-60 when the two are fused. The operands come from memory, so that the
// compiler cannot fold the expression, and it contracts it as any other.
bool RoundsEachOperation() {
  volatile double a = 1 + 0x1p-30, b = 1 - 0x1p-30, c = -1;
  const double x = a, y = b, z = c;
  return x * y + z == 0;
}

// A fast value against the exact path's: the same where its bound is 0,
// within its bound otherwise.
bool Holds(const Bounded& fast, long double exact) {
  if (fast.e == 0) return fast.v == exact;
  return Lowest(fast) <= exact && exact <= Highest(fast);
}

// The fixed points: the region and beyond it, the equator, near the poles,
// both sides of the antimeridian, heights below and above the ellipsoid.
constexpr long double kLatitudes[] = {-89.99L, -45.5L, -0.25L, 0, 12.345678901L, 41.2L,
                                      55.135931133333L, 61.695323172222L, 77.7L, 89.95L};
constexpr long double kLongitudes[] = {-179.99L, -60.5L, 0, 19.000001L, 37.6173L, 61.695323172222L,
                                       132.5L, 179.99L};
constexpr long double kHeights[] = {-100, 0, 193.944L, 5432.1L};
// Arc seconds from the axial meridian, within a zone and beyond it.
constexpr long double kLongitudeDifferences[] = {-21600, -10799.5L, -0.125L, 0, 1234.5678L, 10800};
constexpr long double kPlaneX[] = {0, 1000000.5L, 4321987.65L, 6174843.12L, 8999999.99L};
constexpr long double kPlaneY[] = {100000, 333333.33L, 500000, 687654.32L, 899999.99L};
constexpr long double kAxialMeridians[] = {3, 63, 177};

bool DatumChainsAgree(const FastFunctionsChecked& functions) {
  FixedElementSource sets;
  for (const long double B : kLatitudes)
    for (const long double L : kLongitudes)
      for (const long double H : kHeights) {
        const GeodeticPoint point{static_cast<double>(B), static_cast<double>(L), static_cast<double>(H)};
        const BoundedPoint bounded{Exact(point.B), Exact(point.L), Exact(point.H)};
        for (const bool toSk42 : {true, false}) {
          ClearFaults();
          const std::optional<BoundedPoint> fast =
              toSk42 ? functions.wgsToSk42(bounded, sets) : functions.sk42ToWgs(bounded, sets);
          if (!fast) continue;
          ClearFaults();
          const GeodeticPoint exact = toSk42 ? WgsToSk42(point, sets) : Sk42ToWgs(point, sets);
          if (!(Holds(fast->B, exact.B) && Holds(fast->L, exact.L) && Holds(fast->H, exact.H)))
            return false;
        }
      }
  return true;
}

bool PlaneSeriesAgree(const FastFunctionsChecked& functions) {
  for (const long double B : kLatitudes)
    for (const long double difference : kLongitudeDifferences) {
      const long double latitudeSeconds = B * 3600;
      ClearFaults();
      const std::optional<BoundedPlanePoint> fast =
          functions.planeForward(Exact(latitudeSeconds), Exact(difference));
      if (!fast) continue;
      ClearFaults();
      const PlanePoint exact = GaussKrugerForward(latitudeSeconds, difference);
      if (!(Holds(fast->X, exact.X) && Holds(fast->Y, exact.Y))) return false;
    }
  for (const long double X : kPlaneX)
    for (const long double Y : kPlaneY)
      for (const long double axialMeridian : kAxialMeridians) {
        ClearFaults();
        const std::optional<BoundedPlaneLatLon> fast = functions.planeInverse(X, Y, axialMeridian);
        if (!fast) continue;
        ClearFaults();
        const PlaneLatLon exact = GaussKrugerInverse({X, Y}, axialMeridian);
        if (!(Holds(fast->B, exact.B) && Holds(fast->L, exact.L))) return false;
      }
  return true;
}

// The checks of the build and of the fast functions, in the default
// environment whatever the caller's, which is then restored with its flags.
FastPathState CheckInDefaultEnvironment(const FastFunctionsChecked& functions) {
  std::fenv_t caller;
  std::fegetenv(&caller);
  std::fesetenv(FE_DFL_ENV);
  FastPathState state = FastPathState::On;
  if (!RoundsEachOperation())
    state = FastPathState::Contracted;
  else if (!(DatumChainsAgree(functions) && PlaneSeriesAgree(functions)))
    state = FastPathState::DiffersFromExact;
  std::fesetenv(&caller);
  return state;
}

}  // namespace

std::string FastPathText(FastPathState state) {
  switch (state) {
    case FastPathState::On:
      return "on";
    case FastPathState::ExactAsked:
      return "off: PEREVOD_EXACT is set";
    case FastPathState::LibraryUnknown:
      return std::string("off: the error figures of the C library's functions are not kept for glibc ") +
             gnu_get_libc_version();
    case FastPathState::Contracted:
      return "off: this build fuses a multiplication and an addition into one rounding";
    case FastPathState::DiffersFromExact:
      return "off: it differed from the exact path on its check points";
    case FastPathState::OtherEnvironment:
      return "off: the floating-point environment is not round-to-nearest with 64-bit x87 precision, "
             "without flush-to-zero or denormals-are-zero, with no fault flag up";
  }
  return "off";
}

FastPathState DecideFastPath(const char* exactAsked, const FastFunctionsChecked& functions) {
  if (exactAsked != nullptr && *exactAsked != '\0' && std::strcmp(exactAsked, "0") != 0)
    return FastPathState::ExactAsked;
  if (!LibraryFiguresHold()) return FastPathState::LibraryUnknown;
  return CheckInDefaultEnvironment(functions);
}

FastPathState ProcessFastPathState() {
  static const FastPathState state = DecideFastPath(std::getenv("PEREVOD_EXACT"));
  return state;
}

}  // namespace geodesy
