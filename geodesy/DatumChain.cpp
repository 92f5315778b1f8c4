#include "geodesy/DatumChain.h"

#include "geodesy/DatumShift.h"
#include "geodesy/Faults.h"
#include "geodesy/NumberText.h"

namespace geodesy {

namespace {

double Element(std::string_view text) { return RoundToDouble(ParseNumber(text)); }

// dX, dY, dZ, wx, wy, wz, m.
TransformElements SevenFromTexts(const std::array<std::string_view, 7>& t) {
  TransformElements e{};
  e.dX = Element(t[0]);
  e.dY = Element(t[1]);
  e.dZ = Element(t[2]);
  e.wx = Element(t[3]);
  e.wy = Element(t[4]);
  e.wz = Element(t[5]);
  e.m = Element(t[6]);
  return e;
}

}  // namespace

TransformElements PzToWgsFromTexts(const std::array<std::string_view, 5>& t) {
  TransformElements e{};
  e.dX = Element(t[0]);
  e.dY = Element(t[1]);
  e.dZ = Element(t[2]);
  e.wx = 0;
  e.wy = 0;
  e.wz = Element(t[3]);
  e.m = Element(t[4]);
  return e;
}

TransformElements PzToWgsFromSevenTexts(const std::array<std::string_view, 7>& t) {
  return SevenFromTexts(t);
}

TransformElements Sk42ToPzFromTexts(const std::array<std::string_view, 7>& t) {
  return SevenFromTexts(t);
}

TransformElements Negated(const TransformElements& e) {
  return {-e.dX, -e.dY, -e.dZ, -e.wx, -e.wy, -e.wz, -e.m};
}

FixedElementSource::FixedElementSource()
    : pzToWgs_(PzToWgsFromTexts(DefaultPzToWgsTexts)),
      sk42ToPz_(Sk42ToPzFromTexts(DefaultSk42ToPzTexts)) {}

FixedElementSource::FixedElementSource(const TransformElements& pzToWgs,
                                       const TransformElements& sk42ToPz)
    : pzToWgs_(pzToWgs), sk42ToPz_(sk42ToPz) {}

GeodeticPoint DatumStage(const GeodeticPoint& point, const Ellipsoid& source,
                         const Ellipsoid& target, const TransformElements& elements) {
  return Checked([&] {
    // `point` in decimal degrees; the shift takes radians and gives arc seconds.
    const double latitudeRadians = RoundToDouble(point.B * DegToRad);
    const double longitudeRadians = RoundToDouble(point.L * DegToRad);
    const DatumShift s =
        MolodenskyShift({latitudeRadians, longitudeRadians, point.H}, source, target, elements);
    const double dBDegrees = RoundToDouble(s.dB / 3600.0L);
    const double dLDegrees = RoundToDouble(s.dL / 3600.0L);
    // Back from the radians, not from the degrees the point came in with.
    return GeodeticPoint{RoundToDouble(latitudeRadians * RadToDeg + dBDegrees),
                         RoundToDouble(longitudeRadians * RadToDeg + dLDegrees),
                         RoundToDouble(static_cast<long double>(point.H) + s.dH)};
  });
}

GeodeticPoint WgsToSk42(const GeodeticPoint& point, ElementSource& sets) {
  const GeodeticPoint pz = DatumStage(point, WGS84, PZ90, Negated(sets.PzToWgsElements()));
  return DatumStage(pz, PZ90, Krasovsky, Negated(sets.Sk42ToPzElements()));
}

GeodeticPoint Sk42ToWgs(const GeodeticPoint& point, ElementSource& sets) {
  const GeodeticPoint pz = DatumStage(point, Krasovsky, PZ90, sets.Sk42ToPzElements());
  return DatumStage(pz, PZ90, WGS84, sets.PzToWgsElements());
}

}  // namespace geodesy
