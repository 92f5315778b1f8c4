// The coordinate reference systems of the points perevod-cli reads and
// writes in GIS files, as GDAL describes them, x east and y north.
#pragma once

#include <ogr_spatialref.h>

#include <optional>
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

// A Gauss-Krueger plane as a layer's CRS describes it.
struct GaussKrugerPlane {
  double axialMeridian;
  // The zone number the false easting puts in front of Y, or 0 for 500000.
  int zonePrefix;
};

// A transverse Mercator on the Krasovsky ellipsoid, scale 1 on the axial
// meridian, origin on the equator, in metres, false easting 500000 or
// N * 1000000 + 500000 for the zone N of its axial meridian, on Pulkovo 1942
// or a datum of no name (a PROJ string's, whatever its towgs84): the
// Gauss-Krueger plane, as EPSG's zones and QGIS's "+proj=tmerc +ellps=krass"
// describe it.
std::optional<GaussKrugerPlane> RecogniseGaussKruger(const OGRSpatialReference& crs);

// Longitudes and latitudes in degrees on the Krasovsky ellipsoid, on
// Pulkovo 1942 or a datum of no name: SK-42's, whatever its towgs84.
bool IsKrasovskyGeographic(const OGRSpatialReference& crs);

// GeoPackage's "Undefined geographic SRS" and "Undefined Cartesian SRS":
// a layer whose CRS is not known.
bool IsUndefinedCrs(const OGRSpatialReference& crs);

// "WGS 84 (EPSG:4326)", for a message.
std::string CrsName(const OGRSpatialReference& crs);

}  // namespace cli
