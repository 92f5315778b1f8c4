// The leaves of the formulas, under one set of names for both number types:
// long double, the exact path, with the C library's functions and the
// rounding that reports its fault; Bounded, the fast path, with the fast
// functions (FastFunctions.h) and the bounded rounding (Bounded.h). A formula
// written once over T calls these and so is each path's own.
#pragma once

#include <cmath>

#include "geodesy/Bounded.h"
#include "geodesy/FastFunctions.h"
#include "geodesy/Faults.h"

namespace geodesy {

// A value both paths hold alike (a constant, an input, an element).
template <class T>
T Alike(long double v);
template <>
inline long double Alike<long double>(long double v) {
  return v;
}
template <>
inline Bounded Alike<Bounded>(long double v) {
  return Exact(v);
}

// The exact path's rounding to double, kept in the extended format.
inline long double RoundedToDouble(long double v) { return RoundToDouble(v); }

struct ExactSinCos {
  long double sin;
  long double cos;
};

inline ExactSinCos SinCosOf(long double x) { return {std::sin(x), std::cos(x)}; }

// The fast path forms these from the sine and cosine; the exact path calls
// the library's own.
inline long double TanOf(long double x, const ExactSinCos&) { return std::tan(x); }
inline long double CosOfTwiceOf(long double x, const ExactSinCos&) { return std::cos(2 * x); }

struct ExactPowers {
  long double minusHalf;
  long double minusThreeHalves;
};

inline ExactPowers PowersOf(long double w) { return {std::pow(w, -0.5L), std::pow(w, -1.5L)}; }

}  // namespace geodesy
