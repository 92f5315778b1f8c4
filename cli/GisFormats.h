// The GIS formats perevod-cli reads and writes through GDAL/OGR, by the
// extension of a file or the name given to --format.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace cli {

struct GisFormat {
  // As --format takes it, besides the driver's name: "gpkg".
  std::string_view shortName;
  // GDAL's name of its driver: "GPKG".
  std::string_view driver;
  // As written in messages: "GeoPackage".
  std::string_view title;
  // Lower case, with the dot; the first is the usual one.
  std::span<const std::string_view> extensions;
  // The format holds longitudes and latitudes on WGS-84 only (KML, GPX).
  bool wgs84Only = false;
  // The format holds the attributes of its points (not DXF).
  bool attributes = true;
  // Delimited text, the counterpart of a GIS file on the other side of a run.
  bool text = false;
  // The format holds features without a point, as bad rows are written (not GPX, DXF).
  bool featuresWithoutPoint = true;
};

// Every format, delimited text last.
std::span<const GisFormat> AllGisFormats();

// The format of a file by its extension, any case; null for none, and for a
// .csv, which is delimited text unless the other side is a GIS file.
const GisFormat* GisFormatOfPath(const std::string& path);
// The format of a .csv file, as the counterpart of a GIS file.
const GisFormat& DelimitedTextFormat();

// A format by its short name or its driver's name, any case; null for none.
const GisFormat* FindGisFormat(std::string_view name);

// "gpkg (GPKG), shp (ESRI Shapefile), ...", for a message.
std::string GisFormatNames();

}  // namespace cli
