#include "geodesy/PlaneSeries.h"

#include <cmath>

#include "geodesy/Faults.h"

namespace geodesy {

namespace {

// Prime-vertical radius of curvature of the Krasovsky ellipsoid, c = cos^2 B.
long double PrimeVerticalRadius(long double c) {
  return 6399698.902L - (21562.267L - (108.973L - 0.612L * c) * c) * c;
}

}  // namespace

PlanePoint GaussKrugerForward(long double latitudeSeconds, long double longitudeDifferenceSeconds) {
  return Checked([&] {
    const double B = RoundToDouble((latitudeSeconds / 3600) * DegToRad);
    const double lSeconds = RoundToDouble(longitudeDifferenceSeconds);
    const double l = RoundToDouble(lSeconds / RhoSecondsPlane);

    const long double sinB = std::sin(static_cast<long double>(B));
    const long double cosB = std::cos(static_cast<long double>(B));
    const long double c = cosB * cosB;
    const long double l2 = static_cast<long double>(l) * l;

    const long double N = PrimeVerticalRadius(c);
    const long double a0 = 32140.404L - (135.3302L - (0.7092L - 0.004L * c) * c) * c;
    const long double a4 = (0.25L + 0.00252L * c) * c - 0.04166L;
    const long double a6 = (0.166L * c - 0.084L) * c;
    const long double a3 = (0.3333333L + 0.001123L * c) * c - 0.1666667L;
    const long double a5 = 0.0083L - (0.1667L - (0.1968L + 0.004L * c) * c) * c;

    const long double arc = (6367558.4969L * latitudeSeconds) / RhoSecondsPlane;
    const long double K = (a0 - ((a6 * l2 + a4) * l2 + 0.5L) * l2 * N) * sinB * cosB;
    const long double X = arc - K;
    const long double Y = ((a5 * l2 + a3) * l2 + 1) * l * N * cosB + 500000;

    return PlanePoint{X, Y};
  });
}

PlaneLatLon GaussKrugerInverse(const PlanePoint& point, long double axialMeridian) {
  return Checked([&] {
    const long double rho = RhoSecondsPlane;
    const long double y = point.Y - 500000;
    const long double betaSeconds = (point.X / 6367558.4969L) * rho;
    const long double beta = (betaSeconds / 3600) * DegToRad;
    const long double sinBeta = std::sin(beta), cosBeta = std::cos(beta);
    const long double cBeta = cosBeta * cosBeta;

    const long double t = (((22 * cBeta + 2350) * cBeta + 293622) * cBeta + 50221746) * 1e-10L;
    const long double footSeconds = t * sinBeta * cosBeta * rho + betaSeconds;

    const long double foot = (footSeconds / 3600) * DegToRad;
    const long double sinFoot = std::sin(foot), cosFoot = std::cos(foot);
    const long double c = cosFoot * cosFoot;
    const long double N = PrimeVerticalRadius(c);

    const long double b2 = (0.003369L * c + 0.5L) * sinFoot * cosFoot;
    const long double b3 = 0.333333L - (0.166667L - 0.001123L * c) * c;
    const long double b4 = 0.25L + (0.16161L + 0.00562L * c) * c;
    const long double b5 = 0.2L - (0.1667L - 0.0088L * c) * c;

    const long double z = y / (N * cosFoot);
    const long double z2 = z * z;
    const long double lSeconds = (1 - (b3 - b5 * z2) * z2) * z * rho;
    const double L = RoundToDouble(axialMeridian + lSeconds / 3600);
    const double BSeconds = RoundToDouble(footSeconds - (1 - (b4 - 0.12L * z2) * z2) * z2 * b2 * rho);

    return PlaneLatLon{BSeconds / 3600.0L, L};
  });
}

}  // namespace geodesy
