// Shared records, ellipsoids and angle constants of the geodetic core.
#pragma once

#include <limits>

namespace geodesy {

// All formulas work in the x87 extended format; double is only for storage.
static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the 80-bit extended format (64-bit significand)");

struct GeodeticPoint {
  double B;  // latitude, north positive (degrees or radians, as stated by the user of the record)
  double L;  // longitude, east positive
  double H;  // ellipsoidal height, metres
};

struct Ellipsoid {
  double a;  // semi-major axis, metres
  double f;  // flattening
};

// Gauss-Krueger coordinates in metres. Kept extended: the plane series hands
// them over and takes them in at working precision.
struct PlanePoint {
  long double X;  // northing from the equator
  long double Y;  // easting including the 500000 m false easting, no zone number
};

// Seven elements of the transformation from a source system to a target system.
struct TransformElements {
  double dX, dY, dZ;  // origin shifts, metres
  double wx, wy, wz;  // rotations, arc seconds
  double m;           // scale difference (scale is 1 + m)
};

struct DatumShift {
  double dB;  // arc seconds
  double dL;  // arc seconds
  double dH;  // metres
};

// One angle as three independent, possibly signed and fractional parts.
struct DmsAngle {
  long double degrees;
  long double minutes;
  long double seconds;
};

// Each flattening is the double nearest to the exact reciprocal, written as
// that double's decimal literal (1/298.257223563 in double is one ulp lower).
inline constexpr Ellipsoid Krasovsky{6378245.0, 0.003352329869259135};
inline constexpr Ellipsoid PZ90{6378136.0, 0.0033528037351842955};
inline constexpr Ellipsoid WGS84{6378137.0, 0.003352810664747481};

inline constexpr long double DegToRad = 0.0174532925199432957692369076848861271344L;  // pi/180
inline constexpr long double RadToDeg = 57.2957795130823208767981548141051703324L;    // 180/pi
// Arc seconds per radian of the Molodensky formulas.
inline constexpr long double RhoSeconds = 206264.8062L;
// Arc seconds per radian of the plane series; exactly representable in extended.
inline constexpr long double RhoSecondsPlane =
    206264.800023606351118132806732319295406341552734375L;

}  // namespace geodesy
