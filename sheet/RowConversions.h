// The two row conversions of the batch commands, shared by the spreadsheet and the command line.
#pragma once

#include "geodesy/Records.h"
#include "sheet/Row.h"

namespace sheet {

// The plane half of the WGS row: SK-42 latitude and longitude in decimal
// degrees to X, Y, the longitude difference formed from the whole and
// fractional degrees of L.
geodesy::PlanePoint PlaneOfSk42(double latitude, double longitude, long double axialMeridian);

// SK-42 latitude and longitude in decimal degrees, both doubles.
struct Sk42LatLon {
  double B;
  double L;
};

// The plane half of the plane row: X, Y to the SK-42 latitude and longitude it
// writes and hands on to the datum chain.
Sk42LatLon Sk42OfPlane(const geodesy::PlanePoint& plane, long double axialMeridian);

// WGS-84 B, L, H to SK-42 B, L, H and plane X, Y (columns of SheetColumn).
void ConvertWgsToSk42Row(Row& row, RowSettings& settings);

// Plane X, Y and SK-42 H to SK-42 B, L and WGS-84 B, L, H.
void ConvertPlaneToWgsRow(Row& row, RowSettings& settings);

}  // namespace sheet
