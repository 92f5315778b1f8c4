#include "cli/GisCrs.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "sheet/Zones.h"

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

// The Krasovsky ellipsoid, Greenwich, and a datum that is Pulkovo 1942 or has
// no name: a CRS that is SK-42's, whatever shift to WGS-84 it carries. A
// named other datum on the same ellipsoid (Pulkovo 1995) is not.
bool OnSk42Datum(const OGRSpatialReference& crs) {
  OGRErr error = OGRERR_NONE;
  const bool krasovsky = crs.GetSemiMajor(&error) == 6378245 && error == OGRERR_NONE &&
                         std::fabs(crs.GetInvFlattening(&error) - 298.3) < 1e-9 &&
                         error == OGRERR_NONE;
  const char* datum = crs.GetAttrValue("DATUM");
  const bool named = datum && !EQUALN(datum, "unknown", 7);
  return krasovsky && crs.GetPrimeMeridian() == 0 &&
         (!named || EQUAL(datum, "Pulkovo_1942") || EQUAL(datum, "Pulkovo 1942"));
}

}  // namespace

std::optional<GaussKrugerPlane> RecogniseGaussKruger(const OGRSpatialReference& crs) {
  const char* projection = crs.GetAttrValue("PROJECTION");
  if (!crs.IsProjected() || !projection || !EQUAL(projection, SRS_PT_TRANSVERSE_MERCATOR) ||
      !OnSk42Datum(crs) || crs.GetLinearUnits() != 1)
    return std::nullopt;
  OGRErr error = OGRERR_NONE;
  const auto parameter = [&](const char* name, double missing) {
    OGRErr e = OGRERR_NONE;
    const double value = crs.GetNormProjParm(name, missing, &e);
    if (e != OGRERR_NONE) error = e;
    return value;
  };
  const double meridian = parameter(SRS_PP_CENTRAL_MERIDIAN, 0);
  const double falseEasting = parameter(SRS_PP_FALSE_EASTING, 0);
  if (error != OGRERR_NONE || parameter(SRS_PP_SCALE_FACTOR, 1) != 1 ||
      parameter(SRS_PP_LATITUDE_OF_ORIGIN, 0) != 0 || parameter(SRS_PP_FALSE_NORTHING, 0) != 0)
    return std::nullopt;
  if (falseEasting == 500000) return GaussKrugerPlane{meridian, 0};
  // The zone number in front: the zone of the axial meridian, which west of
  // Greenwich is 360 degrees less.
  const double prefix = (falseEasting - 500000) / 1e6;
  const std::optional<int> zone =
      sheet::ZoneOfAxialMeridian(meridian < 0 ? meridian + 360 : meridian);
  if (!zone || prefix != *zone) return std::nullopt;
  return GaussKrugerPlane{meridian, *zone};
}

bool IsKrasovskyGeographic(const OGRSpatialReference& crs) {
  return crs.IsGeographic() && OnSk42Datum(crs) &&
         std::fabs(crs.GetAngularUnits() - 0.0174532925199433) < 1e-15;
}

bool IsUndefinedCrs(const OGRSpatialReference& crs) {
  const char* name = crs.GetName();
  return name && (std::strcmp(name, "Undefined geographic SRS") == 0 ||
                  std::strcmp(name, "Undefined Cartesian SRS") == 0);
}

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
