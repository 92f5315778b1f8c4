#include "geodesy/FastPlaneSeries.h"

#include <cmath>

#include "geodesy/FastFunctions.h"
#include "geodesy/Records.h"

namespace geodesy {

namespace {

Bounded PrimeVerticalRadius(Bounded c) {
  return 6399698.902L - (21562.267L - (108.973L - 0.612L * c) * c) * c;
}

}  // namespace

std::optional<BoundedPlanePoint> FastGaussKrugerForward(Bounded latitudeSeconds,
                                                        Bounded longitudeDifferenceSeconds) {
  if (!(WithinGate(latitudeSeconds, 3.6e7L) && WithinGate(longitudeDifferenceSeconds, 3.6e7L)))
    return std::nullopt;
  const Bounded B = RoundedToDouble((latitudeSeconds / 3600.0L) * DegToRad);
  const Bounded lSeconds = RoundedToDouble(longitudeDifferenceSeconds);
  const Bounded l = RoundedToDouble(lSeconds / RhoSecondsPlane);

  const BoundedSinCos b = SinCosOf(B);
  const Bounded sinB = b.sin, cosB = b.cos;
  const Bounded c = cosB * cosB;
  const Bounded l2 = l * l;

  const Bounded N = PrimeVerticalRadius(c);
  const Bounded a0 = 32140.404L - (135.3302L - (0.7092L - 0.004L * c) * c) * c;
  const Bounded a4 = (0.25L + 0.00252L * c) * c - 0.04166L;
  const Bounded a6 = (0.166L * c - 0.084L) * c;
  const Bounded a3 = (0.3333333L + 0.001123L * c) * c - 0.1666667L;
  const Bounded a5 = 0.0083L - (0.1667L - (0.1968L + 0.004L * c) * c) * c;

  const Bounded arc = (6367558.4969L * latitudeSeconds) / RhoSecondsPlane;
  const Bounded K = (a0 - ((a6 * l2 + a4) * l2 + 0.5L) * l2 * N) * sinB * cosB;
  const Bounded X = arc - K;
  const Bounded Y = ((a5 * l2 + a3) * l2 + 1.0L) * l * N * cosB + 500000.0L;

  const BoundedPlanePoint result{X, Y};
  // A flag raised for a bound, or a bound not formed, leaves the point to the exact path.
  if (FaultFlagRaised(result) || !(Usable(X) && Usable(Y))) return std::nullopt;
  return result;
}

std::optional<BoundedPlaneLatLon> FastGaussKrugerInverse(long double X, long double Y,
                                                         long double axialMeridian) {
  if (!(WithinGate(Exact(X), 1e8L) && WithinGate(Exact(Y - 500000), 1e8L) &&
        std::fabs(axialMeridian) <= 1e4L))
    return std::nullopt;
  const long double rho = RhoSecondsPlane;
  const Bounded y = Exact(Y - 500000);
  const long double betaSecondsValue = (X / 6367558.4969L) * rho;
  const Bounded betaSeconds = Exact(betaSecondsValue);
  const Bounded beta = Exact((betaSecondsValue / 3600) * DegToRad);
  const BoundedSinCos sb = SinCosOf(beta);
  const Bounded sinBeta = sb.sin, cosBeta = sb.cos;
  const Bounded cBeta = cosBeta * cosBeta;

  const Bounded t = (((22.0L * cBeta + 2350.0L) * cBeta + 293622.0L) * cBeta + 50221746.0L) * 1e-10L;
  const Bounded footSeconds = t * sinBeta * cosBeta * rho + betaSeconds;

  const Bounded foot = (footSeconds / 3600.0L) * DegToRad;
  const BoundedSinCos sf = SinCosOf(foot);
  const Bounded sinFoot = sf.sin, cosFoot = sf.cos;
  const Bounded c = cosFoot * cosFoot;
  const Bounded N = PrimeVerticalRadius(c);

  const Bounded b2 = (0.003369L * c + 0.5L) * sinFoot * cosFoot;
  const Bounded b3 = 0.333333L - (0.166667L - 0.001123L * c) * c;
  const Bounded b4 = 0.25L + (0.16161L + 0.00562L * c) * c;
  const Bounded b5 = 0.2L - (0.1667L - 0.0088L * c) * c;

  const Bounded z = y / (N * cosFoot);
  const Bounded z2 = z * z;
  const Bounded lSeconds = (1.0L - (b3 - b5 * z2) * z2) * z * rho;
  const Bounded L = RoundedToDouble(axialMeridian + lSeconds / 3600.0L);
  const Bounded BSeconds =
      RoundedToDouble(footSeconds - (1.0L - (b4 - 0.12L * z2) * z2) * z2 * b2 * rho);
  const Bounded B = BSeconds / 3600.0L;

  const BoundedPlaneLatLon result{B, L};
  if (FaultFlagRaised(result) || !(Usable(B) && Usable(L))) return std::nullopt;
  return result;
}

}  // namespace geodesy
