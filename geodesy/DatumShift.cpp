#include "geodesy/DatumShift.h"

#include <cmath>

#include "geodesy/Faults.h"
#include "geodesy/MeanEllipsoid.h"

namespace geodesy {

namespace {

struct Trig {
  long double sinB, cosB, sinL, cosL;
};

// Of a point whose B, L are in radians.
Trig TrigOf(const GeodeticPoint& p) {
  const long double B = p.B, L = p.L;
  return {std::sin(B), std::cos(B), std::sin(L), std::cos(L)};
}

// Prime-vertical radius of curvature at the source latitude.
double PrimeVerticalRadius(const MeanEllipsoid& m, const Trig& t) {
  const long double w = 1 - m.e2 * (t.sinB * t.sinB);
  return RoundToDouble(std::pow(w, -0.5L) * m.a);
}

// dH of a point whose B, L are in radians.
long double HeightTerms(const GeodeticPoint& p, const MeanEllipsoid& m, const Trig& t, double N,
                        const TransformElements& e) {
  const long double rho = RhoSeconds;
  const long double a = m.a, e2 = m.e2, da = m.da, de2 = m.de2, n = N, H = p.H;
  long double dH = ((t.sinB * t.sinB) * n) * (de2 / 2) + ((-a) / n) * da;
  dH += t.cosB * (e.dX * t.cosL + e.dY * t.sinL);
  dH += t.sinB * e.dZ;
  dH -= ((t.sinB * (n * e2)) * t.cosB) * (t.sinL * (e.wx / rho) - t.cosL * (e.wy / rho));
  dH += ((a * a / n) + H) * e.m;
  return dH;
}

}  // namespace

DatumShift MolodenskyShift(const GeodeticPoint& p, const Ellipsoid& source, const Ellipsoid& target,
                           const TransformElements& e) {
  return Checked([&] {
    const MeanEllipsoid m = Mean(source, target);
    const Trig t = TrigOf(p);
    const long double w = 1 - m.e2 * (t.sinB * t.sinB);
    // Meridian radius of curvature at the source latitude.
    const double M =
        RoundToDouble(std::pow(w, -1.5L) * ((1 - static_cast<long double>(m.e2)) * m.a));
    const double N = PrimeVerticalRadius(m, t);

    const long double rho = RhoSeconds;
    const long double a = m.a, e2 = m.e2, da = m.da, de2 = m.de2, n = N, H = p.H;
    const long double B = p.B;
    const long double tanB = std::tan(B);
    const long double cos2B = std::cos(2 * B);

    // dB is rho / (M + H) times `northward`, with the terms of the rotations and
    // the scale. `northward`, in metres along the meridian, sums the changes of
    // the semi-major axis and of the squared eccentricity and the northward
    // component of the origin shift:
    //   (N/a) e^2 sinB cosB da + (N^2/a^2 + 1) N sinB cosB de2/2
    //     - sinB (dX cosL + dY sinL) + cosB dZ
    const long double fromSemiMajorAxis = ((t.sinB * ((n / a) * e2)) * t.cosB) * da;
    const long double fromEccentricity =
        ((((n * n) / (a * a) + 1) * n * t.sinB) * t.cosB) * (de2 / 2);
    // The origin shift's part in the point's meridian plane, along (cos L, sin L, 0).
    const long double shiftInMeridianPlane = e.dX * t.cosL + e.dY * t.sinL;
    const long double northward =
        ((fromSemiMajorAxis + fromEccentricity) - t.sinB * shiftInMeridianPlane) + t.cosB * e.dZ;
    const long double dB = northward * (rho / (M + H)) - (t.sinL * e.wx) * (1 + e2 * cos2B) +
                           (t.cosL * e.wy) * (1 + e2 * cos2B) -
                           (t.sinB * (rho * e.m * e2)) * t.cosB;

    const long double dL = (rho / ((n + H) * t.cosB)) * ((-e.dX) * t.sinL + e.dY * t.cosL) +
                           (tanB * (1 - e2)) * (e.wx * t.cosL + e.wy * t.sinL) - e.wz;

    const long double dH = HeightTerms(p, m, t, N, e);

    return DatumShift{RoundToDouble(dB), RoundToDouble(dL), RoundToDouble(dH)};
  });
}

double HeightShift(const GeodeticPoint& p, const Ellipsoid& source, const Ellipsoid& target,
                   const TransformElements& e) {
  return Checked([&] {
    const MeanEllipsoid m = Mean(source, target);
    const Trig t = TrigOf(p);
    return RoundToDouble(HeightTerms(p, m, t, PrimeVerticalRadius(m, t), e));
  });
}

}  // namespace geodesy
