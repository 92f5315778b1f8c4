/*
 * Keeps the formats in one constant table and answers lookups with pointers or references into it,
 * which stay valid for the whole run. A lookup by path goes by extension and passes over delimited
 * text; a lookup by name includes it. Both ignore case by lowering the text first. Delimited text
 * has to stay the last row, because DelimitedTextFormat simply takes the last one.
 */
#include "cli/GisFormats.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

namespace cli {

namespace {

// Named arrays, because the spans in the table only point at their elements and do not keep them
// alive.
constexpr std::array<std::string_view, 1> kGpkg{".gpkg"};
constexpr std::array<std::string_view, 1> kShp{".shp"};
constexpr std::array<std::string_view, 2> kGeoJson{".geojson", ".json"};
constexpr std::array<std::string_view, 1> kKml{".kml"};
constexpr std::array<std::string_view, 1> kGpx{".gpx"};
constexpr std::array<std::string_view, 1> kDxf{".dxf"};
constexpr std::array<std::string_view, 1> kFgb{".fgb"};
constexpr std::array<std::string_view, 1> kCsv{".csv"};

// The trailing flags are wgs84Only, attributes, text and featuresWithoutPoint, in that order;
// those left out take the defaults of the struct.
constexpr std::array<GisFormat, 8> kFormats{{
    {"gpkg", "GPKG", "GeoPackage", kGpkg},
    {"shp", "ESRI Shapefile", "Shapefile", kShp},
    {"geojson", "GeoJSON", "GeoJSON", kGeoJson},
    {"kml", "KML", "KML", kKml, true},
    {"gpx", "GPX", "GPX", kGpx, true, true, false, false},
    {"dxf", "DXF", "DXF", kDxf, false, false, false, false},
    {"fgb", "FlatGeobuf", "FlatGeobuf", kFgb},
    {"csv", "CSV", "CSV", kCsv, false, true, true},
}};

std::string Lower(std::string_view text) {
  std::string lower(text);
  // Taken as unsigned char because tolower is undefined for the negative values that non-ASCII
  // bytes give where char is signed.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

}  // namespace

std::span<const GisFormat> AllGisFormats() { return kFormats; }

const GisFormat& DelimitedTextFormat() { return kFormats.back(); }

const GisFormat* GisFormatOfPath(const std::string& path) {
  // Only the last suffix counts: "a.b.GPKG" gives ".gpkg", and a path without one gives an empty
  // text that matches no row.
  const std::string extension = Lower(std::filesystem::path(path).extension().string());
  for (const GisFormat& format : kFormats) {
    if (format.text) continue;
    if (std::find(format.extensions.begin(), format.extensions.end(), extension) !=
        format.extensions.end())
      return &format;
  }
  return nullptr;
}

const GisFormat* FindGisFormat(std::string_view name) {
  // Short names are compared as stored, so the table must hold them in lower case; driver names
  // are lowered on the spot.
  const std::string lower = Lower(name);
  for (const GisFormat& format : kFormats)
    if (lower == format.shortName || lower == Lower(format.driver)) return &format;
  return nullptr;
}

std::string GisFormatNames() {
  std::string names;
  for (const GisFormat& format : kFormats) {
    if (!names.empty()) names += ", ";
    names += std::string(format.shortName) + " (" + std::string(format.driver) + ")";
  }
  return names;
}

}  // namespace cli
