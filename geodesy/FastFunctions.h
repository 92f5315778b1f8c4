// The fast path's sine, cosine, tangent and powers, from basic operations
// only, each with a bound on its distance from the C library's function that
// the exact path calls with the exact path's argument.
#pragma once

#include "geodesy/Bounded.h"

namespace geodesy {

// The largest |argument| the functions take, in radians: 10^4 degrees.
inline constexpr long double kLargestFastAngle = 174.53292519943295769L;

struct BoundedSinCos {
  Bounded sin;
  Bounded cos;
};

// sinl and cosl of the exact path's x, for |x.v| <= kLargestFastAngle.
BoundedSinCos SinCosOf(Bounded x);
// tanl of the exact path's x, from its sine and cosine.
Bounded TanOf(Bounded x, const BoundedSinCos& sc);
// cosl(2 x) of the exact path's x, from the sine: 1 - 2 sin^2 x.
Bounded CosOfTwiceOf(Bounded x, const BoundedSinCos& sc);
// powl(w, -0.5) and powl(w, -1.5) of the exact path's w, for w within 0.9 .. 1.1.
Bounded PowMinusHalfOf(Bounded w);
Bounded PowMinusThreeHalvesOf(Bounded w);

// Whether the C library's figures that the bounds rely on hold for the one
// this program runs with (see FastFunctions.cpp).
bool LibraryFiguresHold();

// Whether the front ends try the fast path first: the library's figures hold
// and the environment does not set PEREVOD_EXACT (to anything but "" or "0").
// Read once, when first asked.
bool FastPathEnabled();

}  // namespace geodesy
