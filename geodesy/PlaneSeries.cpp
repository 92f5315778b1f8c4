#include "geodesy/PlaneSeries.h"

#include "geodesy/Faults.h"
#include "geodesy/PlaneFormulas.h"

// The series and their accuracy: PlaneFormulas.h.
namespace geodesy {

PlanePoint GaussKrugerForward(long double latitudeSeconds, long double longitudeDifferenceSeconds) {
  return Checked([&] {
    const plane_formulas::Plane<long double> p =
        plane_formulas::ForwardTerms(latitudeSeconds, longitudeDifferenceSeconds);
    return PlanePoint{p.X, p.Y};
  });
}

PlaneLatLon GaussKrugerInverse(const PlanePoint& point, long double axialMeridian) {
  return Checked([&] {
    const plane_formulas::LatLon<long double> r =
        plane_formulas::InverseTerms<long double>(point.X, point.Y, axialMeridian);
    return PlaneLatLon{r.B, static_cast<double>(r.L)};
  });
}

}  // namespace geodesy
