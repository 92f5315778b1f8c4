// The limits within which the fast path takes a value; a value beyond them
// goes to the exact path. Each is where a step of the fast path's proof
// (Bounded.h, FastFunctions.h) stops holding, not a limit of the exact path.
#pragma once

namespace geodesy::fast_path_gates {

// |B|, |L| of the datum chain, the latitude and longitude of the plane's
// forward half and the axial meridian, in degrees: the fast sine and cosine
// reduce their argument exactly only up to 10^4 degrees (kLargestFastAngle).
inline constexpr long double kLargestDegrees = 1e4L;
// The latitude and the longitude difference the forward plane series takes,
// in arc seconds: the same 10^4 degrees.
inline constexpr long double kLargestArcSeconds = kLargestDegrees * 3600;

// The magnitudes below keep every value of the formulas within
// 2^-800 .. 2^800, so that no bound (a double) loses digits to its range.
//
// |H| of the datum chain, metres.
inline constexpr long double kLargestHeight = 1e6L;
// The elements: the shifts in metres and the rotations in arc seconds, and
// the scale difference.
inline constexpr double kLargestShiftOrRotation = 1e4;
inline constexpr double kLargestScale = 1e-2;
// X and Y - 500000 of the inverse plane series, metres.
inline constexpr long double kLargestPlaneCoordinate = 1e8L;
// The least magnitude of a value other than 0: an input or an element.
inline constexpr long double kSmallestMagnitude = 0x1p-100L;

}  // namespace geodesy::fast_path_gates
