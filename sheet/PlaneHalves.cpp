#include "sheet/PlaneHalves.h"

#include "geodesy/Faults.h"
#include "geodesy/PlaneSeries.h"
#include "sheet/LongitudeDifference.h"

namespace sheet {

using namespace geodesy;

// Each half is where a computation enters from outside (a sheet, a file, an
// array), and so starts from clear flags: a flag left up by the caller's code
// is not its fault.

PlanePoint PlaneOfSk42(double latitude, double longitude, long double axialMeridian) {
  ClearFaults();
  const double radians = RoundToDouble(latitude * DegToRad);
  const long double latitudeSeconds = radians * RadToDeg * 3600;
  // An axial meridian far enough off overflows even the extended format here.
  const double longitudeDifferenceSeconds = LongitudeDifferenceFromDecimalDegrees(longitude, axialMeridian);
  return GaussKrugerForward(latitudeSeconds, longitudeDifferenceSeconds);
}

Sk42LatLon Sk42OfPlane(const PlanePoint& plane, long double axialMeridian) {
  ClearFaults();
  const PlaneLatLon sk = GaussKrugerInverse(plane, axialMeridian);
  return {RoundToDouble(sk.B), sk.L};
}

}  // namespace sheet
