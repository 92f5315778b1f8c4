// The Gauss-Krueger series written once over the number type T: long double
// for the exact path (PlaneSeries.cpp), Bounded for the fast path
// (FastPlaneSeries.cpp). The leaves are those of FormulaLeaves.h.
//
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
#pragma once

#include "geodesy/FormulaLeaves.h"
#include "geodesy/Records.h"

namespace geodesy::plane_formulas {

// Prime-vertical radius of curvature of the Krasovsky ellipsoid at the
// latitude whose c = cos^2 is given (see above).
template <class T>
T PrimeVerticalRadius(const T& c) {
  return 6399698.902L - (21562.267L - (108.973L - 0.612L * c) * c) * c;
}

template <class T>
struct Plane {
  T X, Y;
};

// Latitude and longitude difference from the axial meridian, both in arc
// seconds, to X, Y.
template <class T>
Plane<T> ForwardTerms(const T& latitudeSeconds, const T& longitudeDifferenceSeconds) {
  const T B = RoundedToDouble((latitudeSeconds / 3600.0L) * DegToRad);
  const T lSeconds = RoundedToDouble(longitudeDifferenceSeconds);
  const T l = RoundedToDouble(lSeconds / RhoSecondsPlane);

  const auto b = SinCosOf(B);
  const T &sinB = b.sin, &cosB = b.cos;
  const T c = cosB * cosB;
  const T l2 = l * l;

  const T N = PrimeVerticalRadius(c);
  const T a0 = 32140.404L - (135.3302L - (0.7092L - 0.004L * c) * c) * c;
  const T a4 = (0.25L + 0.00252L * c) * c - 0.04166L;
  const T a6 = (0.166L * c - 0.084L) * c;
  const T a3 = (0.3333333L + 0.001123L * c) * c - 0.1666667L;
  const T a5 = 0.0083L - (0.1667L - (0.1968L + 0.004L * c) * c) * c;

  const T arc = (6367558.4969L * latitudeSeconds) / RhoSecondsPlane;
  const T K = (a0 - ((a6 * l2 + a4) * l2 + 0.5L) * l2 * N) * sinB * cosB;
  const T X = arc - K;
  const T Y = ((a5 * l2 + a3) * l2 + 1.0L) * l * N * cosB + 500000.0L;
  return {X, Y};
}

// The inverse's result in decimal degrees.
template <class T>
struct LatLon {
  T B;  // B'' / 3600, formed from the double B''
  T L;  // rounded to double
};

template <class T>
LatLon<T> InverseTerms(long double X, long double Y, long double axialMeridian) {
  const long double rho = RhoSecondsPlane;
  const T y = Alike<T>(Y - 500000);
  const long double betaSecondsValue = (X / 6367558.4969L) * rho;
  const T betaSeconds = Alike<T>(betaSecondsValue);
  const auto sb = SinCosOf(Alike<T>((betaSecondsValue / 3600) * DegToRad));
  const T &sinBeta = sb.sin, &cosBeta = sb.cos;
  const T cBeta = cosBeta * cosBeta;

  const T t = (((22.0L * cBeta + 2350.0L) * cBeta + 293622.0L) * cBeta + 50221746.0L) * 1e-10L;
  const T footSeconds = t * sinBeta * cosBeta * rho + betaSeconds;

  const T foot = (footSeconds / 3600.0L) * DegToRad;
  const auto sf = SinCosOf(foot);
  const T &sinFoot = sf.sin, &cosFoot = sf.cos;
  const T c = cosFoot * cosFoot;
  const T N = PrimeVerticalRadius(c);

  const T b2 = (0.003369L * c + 0.5L) * sinFoot * cosFoot;
  const T b3 = 0.333333L - (0.166667L - 0.001123L * c) * c;
  const T b4 = 0.25L + (0.16161L + 0.00562L * c) * c;
  const T b5 = 0.2L - (0.1667L - 0.0088L * c) * c;

  const T z = y / (N * cosFoot);
  const T z2 = z * z;
  const T lSeconds = (1.0L - (b3 - b5 * z2) * z2) * z * rho;
  const T L = RoundedToDouble(axialMeridian + lSeconds / 3600.0L);
  const T BSeconds = RoundedToDouble(footSeconds - (1.0L - (b4 - 0.12L * z2) * z2) * z2 * b2 * rho);
  return {BSeconds / 3600.0L, L};
}

}  // namespace geodesy::plane_formulas
