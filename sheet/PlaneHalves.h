// The two halves of the plane series as the row commands run them, on
// latitudes and longitudes in decimal degrees.
#pragma once

#include "geodesy/Records.h"

namespace sheet {

// The forward half: SK-42 latitude and longitude in decimal degrees to X, Y,
// the longitude difference formed from the whole and fractional degrees of L.
geodesy::PlanePoint PlaneOfSk42(double latitude, double longitude, long double axialMeridian);

// SK-42 latitude and longitude in decimal degrees, both doubles.
struct Sk42LatLon {
  double B;
  double L;
};

// The inverse half: X, Y to the SK-42 latitude and longitude a row writes and
// hands on to the datum chain.
Sk42LatLon Sk42OfPlane(const geodesy::PlanePoint& plane, long double axialMeridian);

}  // namespace sheet
