#include "cli/GisCrs.h"

#include <charconv>

namespace cli {

namespace {

// Transverse Mercator on the Pulkovo 1942 datum with the Krassowsky ellipsoid.
OGRSpatialReference PulkovoTransverseMercator(const std::string& name, double axialMeridian,
                                              double falseEasting) {
  const OGRSpatialReference pulkovo = GeographicCrs(Datum::Sk42);
  OGRSpatialReference crs;
  crs.SetProjCS(name.c_str());
  crs.CopyGeogCSFrom(&pulkovo);
  crs.SetTM(0, axialMeridian, 1, falseEasting, 0);
  crs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  return crs;
}

}  // namespace

Datum InputDatum(sheet::Command command) {
  switch (command) {
    case sheet::Command::WgsToSk42:
    case sheet::Command::WgsToPlane:
      return Datum::Wgs84;
    case sheet::Command::Sk42ToWgs:
    case sheet::Command::Sk42ToPlane:
      return Datum::Sk42;
    case sheet::Command::PlaneToWgs:
    case sheet::Command::PlaneToSk42:
      break;
  }
  return Datum::Plane;
}

OGRSpatialReference GeographicCrs(Datum datum) {
  OGRSpatialReference crs;
  crs.importFromEPSG(datum == Datum::Wgs84 ? 4326 : 4284);
  crs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  return crs;
}

OGRSpatialReference ZoneCrs(int zone) {
  if (zone >= 2 && zone <= 32) {
    OGRSpatialReference crs;
    crs.importFromEPSG(28400 + zone);
    crs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return crs;
  }
  double meridian = 6.0 * zone - 3;
  if (meridian > 180) meridian -= 360;
  return PulkovoTransverseMercator("Pulkovo 1942 / Gauss-Kruger zone " + std::to_string(zone),
                                   meridian, zone * 1e6 + 500000);
}

OGRSpatialReference AxialMeridianCrs(double axialMeridian) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, axialMeridian).ptr;
  return PulkovoTransverseMercator(
      "Pulkovo 1942 / Gauss-Kruger CM " + std::string(text, end), axialMeridian, 500000);
}

std::string CrsName(const OGRSpatialReference& crs) {
  const char* code = crs.GetAuthorityCode(nullptr);
  const char* name = crs.GetName();
  std::string text = name ? name : "?";
  if (code) text += " (EPSG:" + std::string(code) + ")";
  return text;
}

}  // namespace cli
