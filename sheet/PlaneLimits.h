// Where plane coordinates stop being a point of a zone: the checks the command
// line and the Python module make of what goes into and comes out of the plane
// series, which itself takes any number (the window and the sheet keep it so).
#pragma once

#include <string>

#include "geodesy/Faults.h"

namespace sheet {

// The largest Y without a zone number in front: a zone's eastings are from 0
// to below 1,000,000 m, so that the zone number can stand in front of them.
inline constexpr long double kLargestEasting = 999999.99L;

// The farthest a longitude may be from the axial meridian, in degrees, for
// X and Y of the forward series to be written. The series is a truncated
// expansion in the longitude difference: against the exact transverse Mercator
// on the Krasovsky ellipsoid (PROJ's etmerc) its error passes 1 m at 11.27
// degrees, first on the equator, and grows with the seventh power beyond
// (bench/plane-series-limit measures it); 11 is the whole degree below that.
// A zone's own points are within 3 degrees.
inline constexpr long double kLargestLongitudeDifference = 11;

// Plane coordinates whose latitude comes out beyond 90 degrees either way.
class PlaneGivesNoLatitude : public geodesy::Error {
 public:
  PlaneGivesNoLatitude() : Error("X and Y give a latitude beyond 90 degrees; they are no point of the zone") {}
};

// A forward plane point that is no point of a zone: its latitude or its
// longitude's distance from the axial meridian is out of range.
class NoPlanePoint : public geodesy::Error {
 public:
  explicit NoPlanePoint(const std::string& fault) : Error(fault) {}
};

// Whether a Y without a zone number is from 0 to kLargestEasting.
inline bool IsEasting(long double y) { return y >= 0 && y <= kLargestEasting; }

// Throws NoPlanePoint for a Y, read without a zone number, outside 0 to
// kLargestEasting (the command line names the cell instead); one that is not
// finite is left to the series' own faults.
void CheckEasting(long double y);

// Throws PlaneGivesNoLatitude for a latitude of the inverse series beyond 90
// degrees either way (or NaN).
void CheckInverseLatitude(double latitude);

// Throws NoPlanePoint for a point the forward series is not to take, at this
// latitude and longitude around this axial meridian: a latitude beyond 90
// degrees, or a longitude farther than kLargestLongitudeDifference from the
// meridian. Values that are not finite are left to the series' own faults. A
// Y beyond the eastings is a plane coordinate still, refused only where the
// zone number is to be written in front of it.
void CheckForwardPoint(double latitude, double longitude, long double axialMeridian);

}  // namespace sheet
