#include "sheet/PointConversions.h"

#include "geodesy/Angles.h"
#include "geodesy/DatumShift.h"
#include "geodesy/Faults.h"
#include "geodesy/NumberText.h"
#include "geodesy/PlaneSeries.h"
#include "sheet/AngleText.h"
#include "sheet/LongitudeDifference.h"
#include "sheet/NumberFormats.h"

namespace sheet {

using namespace geodesy;

namespace {

// Seconds are read first and degrees last, so a bad seconds text is the one named.
double ReadAngle(const DmsTexts& angle) {
  const long double seconds = ParseNumber(angle.seconds);
  const long double minutes = ParseNumber(angle.minutes);
  const long double degrees = ParseNumber(angle.degrees);
  return JoinDms(degrees, minutes, seconds);
}

double ReadHeight(const std::string& text) { return RoundToDouble(ParseNumber(text)); }

GeodeticPoint ReadPoint(const GeodeticPointTexts& texts) {
  const double latitude = ReadAngle(texts.latitude);
  const double longitude = ReadAngle(texts.longitude);
  return {latitude, longitude, ReadHeight(texts.heightMetres)};
}

GeodeticPointTexts FormatPoint(const GeodeticPoint& point) {
  const NumberFormats& f = kNumberFormats;
  return {FormatDmsParts(point.B, f.datumSeconds), FormatDmsParts(point.L, f.datumSeconds),
          FormatNumber(point.H, f.heightField)};
}

// The latitude in arc seconds from three typed parts, each with its own sign.
long double LatitudeSecondsFromDms(long double degrees, long double minutes, long double seconds) {
  return Checked([&] { return degrees * 3600 + minutes * 60 + seconds; });
}

// The elements PZ-90 -> SK-42 of the height check: the standard's SK-42 -> PZ-90 set negated.
TransformElements HeightCheckElements() { return Negated(Sk42ToPzFromTexts(DefaultSk42ToPzTexts)); }

}  // namespace

// Each command starts from clear flags: the window system ran before it.

GeodeticPointTexts ConvertWgsPointToSk42(const GeodeticPointTexts& wgs, ElementSource& elements) {
  ClearFaults();
  const GeodeticPoint point = ReadPoint(wgs);
  return FormatPoint(WgsToSk42(point, elements));
}

GeodeticPointTexts ConvertSk42PointToWgs(const GeodeticPointTexts& sk42, ElementSource& elements) {
  ClearFaults();
  const GeodeticPoint point = ReadPoint(sk42);
  return FormatPoint(Sk42ToWgs(point, elements));
}

PlanePointTexts ConvertSk42PointToPlane(const LatLonTexts& sk42,
                                        const std::string& axialMeridianDegrees) {
  ClearFaults();
  const long double longitudeDegrees = ParseNumber(sk42.longitude.degrees);
  const long double axialMeridian = ParseNumber(axialMeridianDegrees);
  const long double longitudeMinutes = ParseNumber(sk42.longitude.minutes);
  const long double longitudeSeconds = ParseNumber(sk42.longitude.seconds);
  const long double longitudeDifference = LongitudeDifferenceFromDms(
      longitudeDegrees, longitudeMinutes, longitudeSeconds, axialMeridian);
  const long double latitudeDegrees = ParseNumber(sk42.latitude.degrees);
  const long double latitudeMinutes = ParseNumber(sk42.latitude.minutes);
  const long double latitudeSeconds = ParseNumber(sk42.latitude.seconds);
  const long double latitude = LatitudeSecondsFromDms(latitudeDegrees, latitudeMinutes, latitudeSeconds);
  const PlanePoint plane = GaussKrugerForward(latitude, longitudeDifference);
  return {FormatNumber(plane.X, kNumberFormats.planeX), FormatNumber(plane.Y, kNumberFormats.planeY)};
}

LatLonTexts ConvertPlanePointToSk42(const PlanePointTexts& plane,
                                    const std::string& axialMeridianDegrees) {
  ClearFaults();
  const long double axialMeridian = ParseNumber(axialMeridianDegrees);
  const long double easting = ParseNumber(plane.eastingMetres);
  const long double northing = ParseNumber(plane.northingMetres);
  const PlaneLatLon sk42 = GaussKrugerInverse({northing, easting}, axialMeridian);
  return {FormatDmsParts(sk42.B, kNumberFormats.planeLatitudeSeconds),
          FormatDmsParts(sk42.L, kNumberFormats.planeLongitudeSeconds)};
}

std::string HeightChangePz90ToSk42(const GeodeticPointTexts& point) {
  ClearFaults();
  const double latitude = RoundToDouble(ReadAngle(point.latitude) * DegToRad);
  const double longitude = RoundToDouble(ReadAngle(point.longitude) * DegToRad);
  const double height = ReadHeight(point.heightMetres);
  const double dH = HeightShift({latitude, longitude, height}, PZ90, Krasovsky, HeightCheckElements());
  return FormatNumber(dH, kNumberFormats.heightChange);
}

}  // namespace sheet
