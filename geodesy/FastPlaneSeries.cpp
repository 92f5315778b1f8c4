#include "geodesy/FastPlaneSeries.h"

#include <cmath>

#include "geodesy/FastPathGates.h"
#include "geodesy/PlaneFormulas.h"

namespace geodesy {

namespace gates = fast_path_gates;

std::optional<BoundedPlanePoint> FastGaussKrugerForward(Bounded latitudeSeconds,
                                                        Bounded longitudeDifferenceSeconds) {
  if (!(WithinGate(latitudeSeconds, gates::kLargestArcSeconds) &&
        WithinGate(longitudeDifferenceSeconds, gates::kLargestArcSeconds)))
    return std::nullopt;
  const plane_formulas::Plane<Bounded> p =
      plane_formulas::ForwardTerms(latitudeSeconds, longitudeDifferenceSeconds);
  const BoundedPlanePoint result{p.X, p.Y};
  // A flag raised for a bound, or a bound not formed, leaves the point to the exact path.
  if (FaultFlagRaised(result) || !(Usable(result.X) && Usable(result.Y))) return std::nullopt;
  return result;
}

std::optional<BoundedPlaneLatLon> FastGaussKrugerInverse(long double X, long double Y,
                                                         long double axialMeridian) {
  if (!(WithinGate(Exact(X), gates::kLargestPlaneCoordinate) &&
        WithinGate(Exact(Y - 500000), gates::kLargestPlaneCoordinate) &&
        std::fabs(axialMeridian) <= gates::kLargestDegrees))
    return std::nullopt;
  const plane_formulas::LatLon<Bounded> r =
      plane_formulas::InverseTerms<Bounded>(X, Y, axialMeridian);
  const BoundedPlaneLatLon result{r.B, r.L};
  if (FaultFlagRaised(result) || !(Usable(result.B) && Usable(result.L))) return std::nullopt;
  return result;
}

}  // namespace geodesy
