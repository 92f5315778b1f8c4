#include "sheet/PlaneLimits.h"

#include <cmath>

#include "geodesy/NumberText.h"
#include "sheet/NumberFormats.h"

namespace sheet {

void CheckEasting(long double y) {
  if (std::isfinite(y) && !IsEasting(y))
    throw NoPlanePoint("Y " + geodesy::FormatGeneral(y) +
                       " is not from 0 to 999999.99, an easting without the zone number in front");
}

void CheckInverseLatitude(double latitude) {
  if (!(latitude >= -90 && latitude <= 90)) throw PlaneGivesNoLatitude();
}

void CheckForwardPoint(double latitude, double longitude, long double axialMeridian) {
  using geodesy::FormatGeneral;
  if (std::isfinite(latitude) && std::fabs(latitude) > 90)
    throw NoPlanePoint("latitude " + FormatGeneral(latitude) +
                       " is beyond 90 degrees; it has no plane coordinates");
  const long double difference = longitude - axialMeridian;
  if (std::isfinite(difference) && std::fabs(difference) > kLargestLongitudeDifference)
    throw NoPlanePoint("longitude " + FormatGeneral(longitude) + " is " +
                       FormatGeneral(std::fabs(difference)) + " degrees from the axial meridian " +
                       FormatGeneral(axialMeridian) + ", beyond the " +
                       FormatGeneral(kLargestLongitudeDifference) +
                       " degrees within which the plane series holds to 1 m");
}

}  // namespace sheet
