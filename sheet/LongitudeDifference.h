// The longitude difference from the axial meridian, in arc seconds east
// positive, that the forward plane series takes: one formula for each form in
// which a longitude arrives. Both report their faults where they are formed.
#pragma once

#include "geodesy/Angles.h"
#include "geodesy/Faults.h"
#include "geodesy/FormulaLeaves.h"

namespace sheet {

// The window holds a longitude as three typed parts: the meridian is taken from
// the degrees alone, and minutes and seconds join as arc seconds with their signs.
inline long double LongitudeDifferenceFromDms(long double degrees, long double minutes,
                                              long double seconds, long double axialMeridian) {
  return geodesy::Checked([&] { return (degrees - axialMeridian) * 3600 + minutes * 60 + seconds; });
}

// A cell holds decimal degrees: they are split into whole degrees and fraction
// around the meridian. `truncated` is the whole degrees as a 64-bit integer;
// fraction() gives the longitude less its whole degrees, called where the sum
// takes it, after the meridian is subtracted: the exact path's order, which
// is measurably faster than forming it first. Written once over the number
// type T (geodesy/FormulaLeaves.h), not yet rounded to double.
template <class T, class Fraction>
T LongitudeDifferenceTerms(long double truncated, long double axialMeridian, Fraction fraction) {
  return (geodesy::Alike<T>(truncated) - axialMeridian + fraction()) * 3600.0L;
}

// The whole degrees are a 64-bit integer, so beyond 2^63 an invalid operation;
// the difference is rounded to double where it is formed.
inline double LongitudeDifferenceFromDecimalDegrees(double longitude, long double axialMeridian) {
  const long double difference = geodesy::Checked([&] {
    return LongitudeDifferenceTerms<long double>(
        static_cast<long double>(geodesy::Trunc(longitude)), axialMeridian,
        [&] { return geodesy::Frac(longitude); });
  });
  return geodesy::RoundToDouble(difference);
}

}  // namespace sheet
