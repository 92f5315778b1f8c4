#include "geodesy/FastFunctions.h"

#include <gnu/libc-version.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

// Notation: u = 2^-64, half the extended format's ulp relative to its value
// (an ulp of y is at most 2^-63 |y|).
//
// The C library's maximum errors, for the long double functions on x86-64 in
// round-to-nearest: sinl 2 ulp, cosl 1, sincosl 1, tanl 2, powl 1 (glibc's
// manual, "Known Maximum Errors in Math Functions", generated from
// sysdeps/x86_64/fpu/libm-test-ulps). The bounds take 3 ulp (6u) for each. The
// table is kept for the releases named in LibraryFiguresHold; with any other
// release the fast path is off.
//
// The fast sine and cosine. x is reduced to r = x - k pi/2, k the integer
// nearest 2x/pi, with pi/2 = P1 + P2 + P3 (P1, P2 of at most 57 bits, P3 the
// rest rounded; the sum is within 2^-179 of pi/2). For |x| <= 10^4 degrees,
// |k| <= 111 < 2^7, so k P1 and k P2 are exact, and so is x - k P1 (Sterbenz,
// or both on the grid of 2^-64 below 1 for k = 1). The two later subtractions
// and k P3 round: |r - (x - k pi/2)| <= 2u |r| (1 + 2^-50) + 2^-170.
// On |r| <= pi/4 (1 + 2^-60), z = r^2 <= 0.617:
//   sin r = r + r z S(z), S the Taylor series to the r^19 term (the rest is
//     below r^21/21!, 2^-72 of sin r);
//   cos r = 1 - z (1/2 - z C(z)), C to the r^20 term (the rest 2^-77 of cos r);
// both by Horner with the coefficients rounded to extended (u each). For sin:
// S(z) within 2.2u relative, r z S within 5.3u of its at most 0.103 |r|, the
// sum within u: 1.6u of sin r, since |sin r| >= 0.9 |r|; the error of r adds
// 2.2u. For cos: 2.4u, and the error of r adds 1.8u (|sin r| |dr| <= 2u r^2,
// cos r >= 0.707). Hence within 3.9u relative plus 2^-168 absolute; the bounds
// take kFast = 8u.

namespace geodesy {

namespace {

// The bounds are doubles, as in Bounded.h.
constexpr double u = 0x1p-64;
constexpr double kFast = 8 * u;
constexpr double kFastAbsolute = 0x1p-168;
constexpr double kLibrary = 6 * u;
// Covers the few roundings of each bound's own computation.
constexpr double kGrow = 1 + 0x1p-45;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

constexpr long double kTwoOverPi = 0xa2f9836e4e44152ap-64L;
constexpr long double kP1 = 0xc90fdaa22168c200p-63L;
constexpr long double kP2 = 0xd313198a2e037000p-121L;
constexpr long double kP3 = 0xe68948127044533ep-178L;
// Adding and taking away 1.5 * 2^63 rounds to the nearest integer.
constexpr long double kRoundingShift = 0x1.8p63L;

constexpr long double Factorial(int n) { return n <= 1 ? 1.0L : n * Factorial(n - 1); }

// sin r / r - 1 over z, and (1/2 - (1 - cos r) / z) over -z, as series in z.
constexpr long double kS[] = {
    -1 / Factorial(3),  1 / Factorial(5),  -1 / Factorial(7),  1 / Factorial(9),   -1 / Factorial(11),
    1 / Factorial(13),  -1 / Factorial(15), 1 / Factorial(17), -1 / Factorial(19)};
constexpr long double kC[] = {
    1 / Factorial(4),   -1 / Factorial(6),  1 / Factorial(8),   -1 / Factorial(10), 1 / Factorial(12),
    -1 / Factorial(14), 1 / Factorial(16),  -1 / Factorial(18), 1 / Factorial(20)};

template <std::size_t N>
long double Horner(const long double (&c)[N], long double z) {
  long double p = c[N - 1];
  for (std::size_t i = N - 1; i-- > 0;) p = p * z + c[i];
  return p;
}

struct SinCosValues {
  long double s, c;
};

SinCosValues FastSinCos(long double x) {
  const long double k = (x * kTwoOverPi + kRoundingShift) - kRoundingShift;
  const long double r = ((x - k * kP1) - k * kP2) - k * kP3;
  const long double z = r * r;
  const long double s = r + (r * z) * Horner(kS, z);
  const long double c = 1 - z * (0.5L - z * Horner(kC, z));
  switch (static_cast<int>(k) & 3) {
    case 0: return {s, c};
    case 1: return {c, -s};
    case 2: return {-s, -c};
    default: return {-c, s};
  }
}

// A fast value's bound against the library's function of the exact argument:
// the fast function's own error, the argument's share and the library's error.
Bounded AgainstLibrary(long double v, double own, double argument) {
  const double a = bounded::Magnitude(v);
  const double near = own + argument;
  return {v, a, (near + kLibrary * (a + near)) * kGrow};
}

}  // namespace

BoundedSinCos SinCosOf(Bounded x) {
  const SinCosValues f = FastSinCos(x.v);
  const double s = bounded::Magnitude(f.s), c = bounded::Magnitude(f.c);
  // Both derivatives are at most 1 in size.
  return {AgainstLibrary(f.s, (s * kFast + kFastAbsolute) * kGrow, x.e),
          AgainstLibrary(f.c, (c * kFast + kFastAbsolute) * kGrow, x.e)};
}

Bounded TanOf(Bounded x, const BoundedSinCos& sc) {
  const long double t = sc.sin.v / sc.cos.v;
  const double absC = sc.cos.a, absT = bounded::Magnitude(t);
  // Each of the fast sine and cosine within kFast relative and kFastAbsolute,
  // and the division's rounding.
  const double own = (absT * (2 * kFast + 2 * u) + kFastAbsolute * (1 + absT) / absC) * kGrow;
  double argument = 0;
  if (x.e > 0) {
    // The derivative 1/cos^2 over the argument's interval.
    const double least = absC * (1 - 4 * kFast) - kFastAbsolute - x.e;
    argument = least > 0 ? x.e / (least * least) * kGrow : nan;
  }
  return AgainstLibrary(t, own, argument);
}

Bounded CosOfTwiceOf(Bounded x, const BoundedSinCos& sc) {
  // The fast sine against the true sine of x.v, then 1 - 2 sin^2 = cos 2x.
  const Bounded s{sc.sin.v, sc.sin.a, (sc.sin.a * kFast + kFastAbsolute) * kGrow};
  const Bounded c2 = 1.0L - 2.0L * (s * s);
  // The derivative is at most 2 in size.
  return AgainstLibrary(c2.v, c2.e, 2 * x.e * kGrow);
}

Bounded PowMinusHalfOf(Bounded w) {
  if (!(w.v - w.e >= 0.9L && w.v <= 1.1L)) return {w.v, w.a, nan};
  const long double p = 1 / std::sqrt(w.v);
  // The square root and the division round once each; the derivative
  // 0.5 w^-1.5 is at most 0.586 from w = 0.9 up.
  return AgainstLibrary(p, bounded::Magnitude(p) * (3 * u), 0.6 * w.e);
}

Bounded PowMinusThreeHalvesOf(Bounded w) {
  if (!(w.v - w.e >= 0.9L && w.v <= 1.1L)) return {w.v, w.a, nan};
  const long double p = 1 / (w.v * std::sqrt(w.v));
  // Three roundings; the derivative 1.5 w^-2.5 is at most 1.952 from 0.9 up.
  return AgainstLibrary(p, bounded::Magnitude(p) * (4 * u), 2 * w.e);
}

bool LibraryFiguresHold() {
  int major = 0, minor = 0;
  if (std::sscanf(gnu_get_libc_version(), "%d.%d", &major, &minor) != 2) return false;
  return major == 2 && minor >= 36 && minor <= 42;
}

bool FastPathEnabled() {
  static const bool enabled = [] {
    const char* exact = std::getenv("PEREVOD_EXACT");
    const bool exactAsked = exact != nullptr && *exact != '\0' && std::strcmp(exact, "0") != 0;
    return !exactAsked && LibraryFiguresHold();
  }();
  return enabled;
}

}  // namespace geodesy
