// Six-degree Gauss-Krueger zones: zone 1 from 0 to 6 degrees east, numbered
// eastward to 60; the zone number written in front of Y.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sheet {

inline constexpr int kZoneCount = 60;

// 6N - 3 degrees.
long double AxialMeridianOfZone(int zone);

// The zone number whose axial meridian this is, if it is one.
std::optional<int> ZoneOfAxialMeridian(long double axialMeridian);

struct Zone {
  int number;
  // Within 3 degrees of the longitude it was taken from, on the same count of
  // turns: -3 for a longitude of -1 (zone 60), not 357.
  long double axialMeridian;
};

// The axial meridian, by whole turns, nearest the longitude: zone 60's 357
// is -3 for a longitude of 0.5 and zone 30's 177 is -183 for -179.5, so that a
// zone given for points on either side of the antimeridian or of Greenwich
// takes each on its own side. Unchanged for a longitude within half a turn of
// it, and for one that is not finite.
long double AxialMeridianNearest(long double axialMeridian, double longitude);

// The zone holding the longitude. Zones are half-open, [6(N-1), 6N): a
// longitude on an edge belongs to the zone east of it, so 0 and 6 fall in zones
// 1 and 2, and 180 and -180 alike in zone 31 (180 to 186 degrees east).
// Longitudes are taken round the whole circle: -1 is in zone 60.
Zone ZoneOfLongitude(double longitude);

// Y text with the zone number in front, N * 1,000,000 + Y, formed on the
// digits so that they stay those of `y`: "11" and "416872.61" give
// "11416872.61", "11" and "99999.50" give "11099999.50". Empty when the text
// is not an easting from 0 to below 1,000,000 written in plain digits.
std::optional<std::string> WithZoneNumber(int zone, std::string_view y);

struct ZonedEasting {
  int zone;
  // The easting without the zone number: its last six whole digits and any
  // decimals, as written.
  std::string easting;
};

// Splits a Y with the zone number in front: plain digits with at least seven
// whole digits, the zone being all but the last six. Leading and trailing
// spaces are allowed. Empty when the text is not of that form or the zone is
// not 1 to 60.
std::optional<ZonedEasting> SplitZoneNumber(std::string_view y);

}  // namespace sheet
