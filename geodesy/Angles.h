// Whole and fractional parts, and joining and splitting degrees, minutes, seconds.
#pragma once

#include <cstdint>

#include "Records.h"

namespace geodesy {

// Whole part, truncated toward zero with the sign kept (Int(-0.5) is -0).
long double Int(long double v);
// v - Int(v): the sign of v, magnitude below 1.
long double Frac(long double v);
// v truncated toward zero to a 64-bit integer; outside that range an invalid operation.
std::int64_t Trunc(long double v);

// ((seconds / 60) + minutes) / 60 + degrees, each part with its own sign, rounded to double.
double JoinDms(long double degrees, long double minutes, long double seconds);
inline double JoinDms(const DmsAngle& a) { return JoinDms(a.degrees, a.minutes, a.seconds); }

// Decimal degrees to three parts, all zero or of the sign of v; nothing is carried.
DmsAngle SplitDms(long double v);

}  // namespace geodesy
