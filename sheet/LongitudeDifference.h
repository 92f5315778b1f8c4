// The longitude difference from the axial meridian, in arc seconds east
// positive, that the forward plane series takes: one formula for each form in
// which a longitude arrives. Both report their faults where they are formed.
#pragma once

#include "geodesy/Angles.h"
#include "geodesy/Faults.h"

namespace sheet {

// The window holds a longitude as three typed parts: the meridian is taken from
// the degrees alone, and minutes and seconds join as arc seconds with their signs.
inline long double LongitudeDifferenceFromDms(long double degrees, long double minutes,
                                              long double seconds, long double axialMeridian) {
  return geodesy::Checked([&] { return (degrees - axialMeridian) * 3600 + minutes * 60 + seconds; });
}

// A cell holds decimal degrees: they are split into whole degrees (a 64-bit
// integer, so beyond 2^63 an invalid operation) and fraction around the meridian,
// and the difference is rounded to double where it is formed.
inline double LongitudeDifferenceFromDecimalDegrees(double longitude, long double axialMeridian) {
  const long double difference = geodesy::Checked([&] {
    return (static_cast<long double>(geodesy::Trunc(longitude)) - axialMeridian +
            geodesy::Frac(longitude)) *
           3600;
  });
  return geodesy::RoundToDouble(difference);
}

}  // namespace sheet
