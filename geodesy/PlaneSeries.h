// Gauss-Krueger plane coordinates on the Krasovsky ellipsoid by the classic closed series.
#pragma once

#include "Records.h"

namespace geodesy {

// Latitude in arc seconds and longitude difference from the axial meridian in
// arc seconds (east positive) to X, Y.
PlanePoint GaussKrugerForward(long double latitudeSeconds, long double longitudeDifferenceSeconds);

// Result of the inverse series, in decimal degrees.
struct PlaneLatLon {
  long double B;  // B'' / 3600, formed from the double B''
  double L;
};

PlaneLatLon GaussKrugerInverse(const PlanePoint& point, long double axialMeridian);

}  // namespace geodesy
