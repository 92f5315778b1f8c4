// The arithmetic of the fast path: each value carries a bound on its distance
// from the value the exact path forms at the same point of the same formula.
//
// Both paths evaluate the same expression tree in the extended format; they
// differ only at its leaves (the fast path's own sine, cosine and powers
// against the C library's). Each operation below adds to the bounds of its
// operands the rounding of both paths' results; an operation on operands
// whose bounds are both 0 is the exact path's own operation, and stays exact.
// With E, F the exact and the fast operands, e their bound, and u = 2^-64:
//   |fl(Ex op Ey) - fl(Fx op Fy)| <= D (1 + u) + 2u |Fx op Fy| (1 + u),
// where D bounds |Ex op Ey - Fx op Fy|:
//   x +- y:  ex + ey
//   x * y:   |Fx| ey + |Fy| ex + ex ey
//   x / y:   (ex + |Fx / Fy| ey) / (|Fy| - ey), for |Fy| > ey.
// The bound's own few roundings, all of positive terms, are covered by kGrow.
// A bound that cannot be formed (a divisor within its bound of 0, an
// overflow) becomes an infinity or NaN and raises a floating-point flag; the
// fast path then gives the row to the exact path.
#pragma once

#include <cmath>
#include <limits>

namespace geodesy {

struct Bounded {
  long double v;  // the fast path's value
  double a;       // at least |v|
  double e;       // |v - the exact path's value| <= e
};

// The bounds are kept in double, which is quicker, and rounded by nearest;
// `a` is formed from the operands' own (the triangle inequality for sums and
// differences), so that the extended value need not be converted. Each is
// formed in a few operations within 2^-53 each; kGrow and the factors of
// kMagnitude cover them, far beyond what they need. The values the fast path
// takes (its gates) keep every magnitude of its formulas within 2^-800 ..
// 2^800, so that no bound loses digits to the double range.
namespace bounded {
// Twice the largest relative rounding error of one extended operation, 2u.
inline constexpr double kUnit = 0x1p-63;
inline constexpr double kGrow = 1 + 0x1p-45;
inline constexpr double kMagnitude = 1 + 0x1p-50;

// At least |v|.
inline double Magnitude(long double v) { return static_cast<double>(std::fabs(v)) * kMagnitude; }

// A result whose operands were exact is exact; otherwise both roundings are added.
inline Bounded Made(long double v, double a, double d) {
  return {v, a, d == 0 ? 0.0 : (d + a * kUnit) * kGrow};
}
}  // namespace bounded

// Whether a value is one the fast path takes: 0, or of a magnitude from 2^-100
// to `largest`, with its bound.
inline bool WithinGate(const Bounded& x, long double largest) {
  const long double m = std::fabs(x.v);
  return (m == 0 && x.e == 0) || (m - x.e >= 0x1p-100L && m + x.e <= largest);
}

// A value both paths hold alike: an input, a constant, an element.
inline Bounded Exact(long double v) { return {v, bounded::Magnitude(v), 0}; }

inline Bounded operator+(Bounded x, Bounded y) {
  return bounded::Made(x.v + y.v, (x.a + y.a) * bounded::kMagnitude, x.e + y.e);
}

inline Bounded operator-(Bounded x, Bounded y) {
  return bounded::Made(x.v - y.v, (x.a + y.a) * bounded::kMagnitude, x.e + y.e);
}

inline Bounded operator-(Bounded x) { return {-x.v, x.a, x.e}; }

inline Bounded operator*(Bounded x, Bounded y) {
  return bounded::Made(x.v * y.v, x.a * y.a * bounded::kMagnitude,
                       x.a * y.e + y.a * x.e + x.e * y.e);
}

inline Bounded operator/(Bounded x, Bounded y) {
  const long double v = x.v / y.v;
  if (x.e == 0 && y.e == 0) return Exact(v);
  // The divisor's distance from 0, rounded down; not positive gives no bound.
  const double clearance = static_cast<double>(std::fabs(y.v)) * (1 - 0x1p-50) - y.e;
  const double a = bounded::Magnitude(v);
  const double d = clearance > 0 ? (x.e + a * y.e) / clearance
                                 : std::numeric_limits<double>::quiet_NaN();
  return {v, a, (d + a * bounded::kUnit) * bounded::kGrow};
}

// Mixed forms, for the literals and doubles of the formulas.
inline Bounded operator+(Bounded x, long double y) { return x + Exact(y); }
inline Bounded operator+(long double x, Bounded y) { return Exact(x) + y; }
inline Bounded operator-(Bounded x, long double y) { return x - Exact(y); }
inline Bounded operator-(long double x, Bounded y) { return Exact(x) - y; }
inline Bounded operator*(Bounded x, long double y) { return x * Exact(y); }
inline Bounded operator*(long double x, Bounded y) { return Exact(x) * y; }
inline Bounded operator/(Bounded x, long double y) { return x / Exact(y); }
inline Bounded operator/(long double x, Bounded y) { return Exact(x) / y; }

// Whether a bound is usable: finite and not NaN.
inline bool Usable(const Bounded& x) {
  return std::isfinite(x.v) && x.e < std::numeric_limits<double>::infinity();
}

// The exact path's rounding to double at this point. Decided (bound 0) when
// every value within the bound rounds to the same double; otherwise the pair
// of doubles it may round to, as their midpoint and a bound. Not usable when
// either may be beyond the double range (the exact path reports an overflow).
inline Bounded RoundedToDouble(Bounded x) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  if (x.e == 0) {
    const double d = static_cast<double>(x.v);
    return {d, std::fabs(d), std::isfinite(d) ? 0.0 : nan};
  }
  // Outward by the bound and the rounding of the two sums.
  const long double pad = x.e * (1 + 0x1p-50L) + std::fabs(x.v) * 0x1p-62L;
  const double lo = static_cast<double>(x.v - pad);
  const double hi = static_cast<double>(x.v + pad);
  if (!(std::isfinite(lo) && std::isfinite(hi))) return {x.v, x.a, nan};
  if (lo == hi) return Exact(lo);
  const long double mid = (static_cast<long double>(lo) + hi) / 2;
  const double a = bounded::Magnitude(mid);
  return {mid, a, (hi - lo) * (0.5 + 0x1p-50) + a * 0x1p-60};
}

// The least and the greatest value the exact path's value may have.
inline long double Lowest(const Bounded& x) {
  return x.e == 0 ? x.v : x.v - (x.e * (1 + 0x1p-50L) + std::fabs(x.v) * 0x1p-62L);
}
inline long double Highest(const Bounded& x) {
  return x.e == 0 ? x.v : x.v + (x.e * (1 + 0x1p-50L) + std::fabs(x.v) * 0x1p-62L);
}

}  // namespace geodesy
