#include "geodesy/PlaneSeries.h"

#include <cmath>

#include "geodesy/Faults.h"

// The classic Gauss-Krueger series: transverse Mercator coordinates as power
// series in the longitude difference l (radians), for the Krasovsky ellipsoid
// (a = 6378245 m, f = 1/298.3, second eccentricity e'^2 = 0.0067385), in the
// closed numerical form. Every coefficient is the series' own term rewritten as
// a polynomial in c = cos^2 B, the ellipsoid folded into its numbers, and is
// evaluated nested (Horner). t = tan B, eta^2 = e'^2 c, rho = RhoSecondsPlane.
//
// Forward, with l = l''/rho:
//   X = 6367558.4969 B''/rho - a0 sinB cosB + N sinB cosB (l^2/2 + a4 l^4 + a6 l^6)
//   Y = N cosB l (1 + a3 l^2 + a5 l^4) + 500000 (the false easting)
// The first two terms are the meridian arc from the equator: 6367558.4969 m is
// the Krasovsky arc per radian of latitude (the rectifying radius) and
// a0 = 32140.404 - 135.3302 c + ... its periodic part; together they agree with
// the integrated arc within 0.5 mm. N, the prime-vertical radius, is expanded
// in c about the polar radius of curvature a/(1 - f) = 6399698.902 m, within
// 1.3 mm. The l-coefficients are
//   a3 = c (1 - t^2 + eta^2) / 6,     a4 = c (5 - t^2 + 9 eta^2) / 24,
//   a5 = c^2 (5 - 18 t^2 + t^4 + 14 eta^2 - 58 t^2 eta^2) / 120,
// and a6, the l^6 term c^2 (61 - 58 t^2 + t^4 + 270 eta^2 - 330 t^2 eta^2) / 720,
// abbreviated to 0.166 c^2 - 0.084 c.
//
// Inverse, through the footpoint latitude B0 whose meridian arc is X: from the
// rectifying latitude beta'' = rho X / 6367558.4969, B0'' = beta'' + rho t sinbeta
// cosbeta with t = (50221746 + 293622 c + 2350 c^2 + 22 c^3) 1e-10, c = cos^2
// beta: the series (3n/2) sin 2beta + (21n^2/16) sin 4beta + ... (n = f/(2 - f))
// written in c. Then, with z = (Y - 500000) / (N0 cos B0) and c, t, eta^2 those
// of B0,
//   l'' = rho z (1 - b3 z^2 + b5 z^4)
//   B'' = B0'' - rho b2 z^2 (1 - b4 z^2 + 0.12 z^4)
// where b2 = (1 + eta^2) sinB0 cosB0 / 2, b3 = c (1 + 2 t^2 + eta^2) / 6,
// b4 = c (5 + 3 t^2 + 6 eta^2 - 6 t^2 eta^2) / (12 (1 + eta^2)),
// b5 = c^2 (5 + 28 t^2 + 24 t^4 + 6 eta^2 + 8 t^2 eta^2) / 120, and 0.12
// abbreviates the z^6 term c^2 (61 + 90 t^2 + 45 t^4) / 360 = 0.125 + 0.044 c^2.
//
// Range: the orders kept are those of the 6-degree zones (|l| up to 3 degrees,
// and the overlaps beyond). The error grows with |l|: the terms left out are of
// order l^7 in Y and l^8 in X, and a6 and the z^6 term are abbreviated. Any
// latitude may be given; the figures below were measured over 42-78 degrees.
//
// Accuracy, against PROJ's exact transverse Mercator on the same ellipsoid
// (bench/accuracy; our X, Y as written, to 0.01 m), within 3 and 6 degrees of the
// axial meridian: Y within 0.012 and 0.022 m; X within 0.006 and 0.010 m once
// the share of RhoSecondsPlane (X times 1 + 3.017e-8, 0.15-0.27 m, see
// Records.h) is taken out. The inverse, given the exact projection's Y and X
// times that factor: B within 0.002 and 0.041 m, L within 0.007 and 0.037 m,
// the L figure within 3 degrees mostly the same share of l.
namespace geodesy {

namespace {

// Prime-vertical radius of curvature of the Krasovsky ellipsoid at the
// latitude whose c = cos^2 is given (see above).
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
