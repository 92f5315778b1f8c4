// The arithmetic of the fast path: each value carries a bound on its distance
// from the value the exact path forms at the same point of the same formula.
//
// Both paths evaluate the same expression tree in the extended format; they
// differ only at its leaves (the fast path's own sine, cosine and powers
// against the C library's). Each operation below adds to the bounds of its
// operands the rounding of both paths' results. With E, F the exact and the
// fast operands, e their bounds, and u = 2^-64:
//   |fl(Ex op Ey) - fl(Fx op Fy)| <= D (1 + u) + 2u |Fx op Fy| (1 + u),
// where D bounds |Ex op Ey - Fx op Fy|:
//   x +- y:  ex + ey
//   x * y:   |Fx| ey + |Fy| ex + ex ey
//   x / y:   (ex + |Fx / Fy| ey) / (|Fy| - ey), for |Fy| > ey.
// An operand both paths hold alike (a constant, an element, an input) is a
// long double, with e = 0, and an operation of such operands alone is the
// exact path's own; a Bounded whose bound is 0 (a rounding both paths agree
// on) stays exact through an operation with one.
//
// The bounds are doubles, formed with rounding to nearest and not corrected
// operation by operation: each is a sum of products of non-negative terms, so
// it is at least (1 - 2^-53)^k of the true figure, k the roundings in its
// formation since the last rounding to double (a few hundred in these
// formulas, far below 2^12), and so at least (1 - 2^-40) of it. Where a bound
// is used (a rounding to double, a text's ends, a gate, a divisor's
// clearance), it is first taken times kSafety = 1 + 2^-39. `a`, at least |v|
// to the same factor, is formed from the operands' own (the triangle
// inequality for sums), so that the extended value is seldom converted.
//
// A bound that cannot be formed (a divisor within its bound of 0, an
// overflow) becomes an infinity or NaN and raises a floating-point flag; the
// fast path then gives the point to the exact path.
#pragma once

#include <cmath>
#include <limits>

#include "geodesy/FastPathGates.h"
#include "geodesy/Faults.h"

namespace geodesy {

struct Bounded {
  long double v;  // the fast path's value
  double a;       // at least |v|
  double e;       // |v - the exact path's value| <= e
};

namespace bounded {
// Twice the largest relative rounding error of one extended operation, 2u.
inline constexpr double kUnit = 0x1p-63;
inline constexpr double kSafety = 1 + 0x1p-39;
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

inline double Magnitude(long double v) { return static_cast<double>(std::fabs(v)); }

// A bound as it is used: with the allowance for its own roundings.
inline double Used(double e) { return e * kSafety; }

// The distance of |v| from 0 less the bound e, rounded down; not positive
// gives no bound.
inline double Clearance(long double v, double e) {
  return static_cast<double>(std::fabs(v)) * (1 - 0x1p-50) - Used(e);
}
}  // namespace bounded

// A value both paths hold alike.
inline Bounded Exact(long double v) { return {v, bounded::Magnitude(v), 0}; }

// Whether a value is one the fast path takes: 0, or of a magnitude from
// kSmallestMagnitude to `largest`, with its bound (FastPathGates.h).
inline bool WithinGate(const Bounded& x, long double largest) {
  const long double m = std::fabs(x.v);
  const long double e = bounded::Used(x.e);
  return (m == 0 && x.e == 0) || (m - e >= fast_path_gates::kSmallestMagnitude && m + e <= largest);
}

// Operands whose bounds are both 0 give the exact path's own result.
inline Bounded operator+(const Bounded& x, const Bounded& y) {
  const double a = x.a + y.a;
  const double d = x.e + y.e;
  return {x.v + y.v, a, d == 0 ? 0.0 : d + a * bounded::kUnit};
}

inline Bounded operator-(const Bounded& x, const Bounded& y) {
  const double a = x.a + y.a;
  const double d = x.e + y.e;
  return {x.v - y.v, a, d == 0 ? 0.0 : d + a * bounded::kUnit};
}

inline Bounded operator-(const Bounded& x) { return {-x.v, x.a, x.e}; }

inline Bounded operator*(const Bounded& x, const Bounded& y) {
  const double a = x.a * y.a;
  const double d = x.a * y.e + (y.a + y.e) * x.e;
  return {x.v * y.v, a, d == 0 ? 0.0 : d + a * bounded::kUnit};
}

inline Bounded operator/(const Bounded& x, const Bounded& y) {
  const long double v = x.v / y.v;
  if (x.e == 0 && y.e == 0) return Exact(v);
  const double clearance = bounded::Clearance(y.v, y.e);
  const double a = bounded::Magnitude(v);
  const double d = clearance > 0 ? (x.e + a * y.e) / clearance : bounded::kNaN;
  return {v, a, d + a * bounded::kUnit};
}

// With an operand both paths hold alike.
inline Bounded operator+(const Bounded& x, long double y) {
  const long double v = x.v + y;
  if (x.e == 0) return Exact(v);
  const double a = x.a + bounded::Magnitude(y);
  return {v, a, x.e + a * bounded::kUnit};
}
inline Bounded operator+(long double x, const Bounded& y) { return y + x; }

inline Bounded operator-(const Bounded& x, long double y) {
  const long double v = x.v - y;
  if (x.e == 0) return Exact(v);
  const double a = x.a + bounded::Magnitude(y);
  return {v, a, x.e + a * bounded::kUnit};
}

inline Bounded operator-(long double x, const Bounded& y) {
  const long double v = x - y.v;
  if (y.e == 0) return Exact(v);
  const double a = bounded::Magnitude(x) + y.a;
  return {v, a, y.e + a * bounded::kUnit};
}

inline Bounded operator*(const Bounded& x, long double y) {
  const long double v = x.v * y;
  if (x.e == 0) return Exact(v);
  const double m = bounded::Magnitude(y);
  const double a = x.a * m;
  return {v, a, x.e * m + a * bounded::kUnit};
}
inline Bounded operator*(long double x, const Bounded& y) {
  const long double v = x * y.v;
  if (y.e == 0) return Exact(v);
  const double m = bounded::Magnitude(x);
  const double a = m * y.a;
  return {v, a, y.e * m + a * bounded::kUnit};
}

inline Bounded operator/(const Bounded& x, long double y) {
  const long double v = x.v / y;
  if (x.e == 0) return Exact(v);
  const double m = bounded::Magnitude(y);
  const double a = x.a / m;
  return {v, a, x.e / m + a * bounded::kUnit};
}

inline Bounded operator/(long double x, const Bounded& y) {
  const long double v = x / y.v;
  if (y.e == 0) return Exact(v);
  const double clearance = bounded::Clearance(y.v, y.e);
  const double a = bounded::Magnitude(v);
  const double d = clearance > 0 ? a * y.e / clearance : bounded::kNaN;
  return {v, a, d + a * bounded::kUnit};
}

// Whether the computation of `result` raised a fault flag (FaultFlagsUp),
// which the flags were clear before; clears them when it did. `result` is
// stored first, so that nothing of its computation is left for after the look.
template <class T>
inline bool FaultFlagRaised(const T& result) {
  asm volatile("" : : "m"(result));
  if (!FaultFlagsUp()) return false;
  ClearFaults();
  return true;
}

// Whether a bound is usable: finite and not NaN.
inline bool Usable(const Bounded& x) {
  return std::isfinite(x.v) && x.e < std::numeric_limits<double>::infinity();
}

// The least and the greatest value the exact path's value may have: outward
// by the bound and by the rounding of the sum.
inline long double Lowest(const Bounded& x) {
  return x.e == 0 ? x.v : x.v - (bounded::Used(x.e) * (1 + 0x1p-50L) + std::fabs(x.v) * 0x1p-62L);
}
inline long double Highest(const Bounded& x) {
  return x.e == 0 ? x.v : x.v + (bounded::Used(x.e) * (1 + 0x1p-50L) + std::fabs(x.v) * 0x1p-62L);
}

// The exact path's rounding to double at this point. Decided (bound 0) when
// every value within the bound rounds to the same double; otherwise the pair
// of doubles it may round to, as their midpoint and a bound. Not usable when
// either may be beyond the double range (the exact path reports an overflow).
inline Bounded RoundedToDouble(const Bounded& x) {
  if (x.e == 0) {
    const double d = static_cast<double>(x.v);
    return {d, std::fabs(d), std::isfinite(d) ? 0.0 : bounded::kNaN};
  }
  const double lo = static_cast<double>(Lowest(x));
  const double hi = static_cast<double>(Highest(x));
  if (!(std::isfinite(lo) && std::isfinite(hi))) return {x.v, x.a, bounded::kNaN};
  if (lo == hi) return Exact(lo);
  const long double mid = (static_cast<long double>(lo) + hi) / 2;
  const double a = bounded::Magnitude(mid);
  return {mid, a, (hi - lo) * (0.5 + 0x1p-50) + a * 0x1p-60};
}

}  // namespace geodesy
