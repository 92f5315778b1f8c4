// The coordinate reference systems of the points perevod-cli reads and
// writes in GIS files, as GDAL describes them, x east and y north.
#pragma once

#include <ogr_spatialref.h>

#include <string>

#include "sheet/Commands.h"

namespace cli {

enum class Datum { Wgs84, Sk42, Plane };

// What the command reads: WGS-84 or SK-42 angles, or SK-42 plane coordinates.
Datum InputDatum(sheet::Command command);

// EPSG:4326 (WGS 84) or EPSG:4284 (Pulkovo 1942).
OGRSpatialReference GeographicCrs(Datum datum);

// EPSG's "Pulkovo 1942 / Gauss-Kruger zone N" (28402 to 28432), or the same
// projection on Pulkovo 1942 for a zone EPSG has none for: the zone number
// in front of the easting.
OGRSpatialReference ZoneCrs(int zone);

// Transverse Mercator on Pulkovo 1942 about an axial meridian that is no
// zone's, false easting 500000.
OGRSpatialReference AxialMeridianCrs(double axialMeridian);

// "WGS 84 (EPSG:4326)", for a message.
std::string CrsName(const OGRSpatialReference& crs);

}  // namespace cli
