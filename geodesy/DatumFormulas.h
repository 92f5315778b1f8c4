// The Molodensky shift, a stage of the datum chain and the chain itself,
// written once over the number type T: long double for the exact path
// (DatumShift.cpp, DatumChain.cpp), Bounded for the fast path
// (FastDatumChain.cpp). The leaves are those of FormulaLeaves.h. A term the
// formulas need twice is formed once: its value is the same.
#pragma once

#include "geodesy/DatumChain.h"
#include "geodesy/FormulaLeaves.h"
#include "geodesy/MeanEllipsoid.h"
#include "geodesy/Records.h"

namespace geodesy::datum_formulas {

// The change of latitude, longitude (arc seconds) and height (metres), each
// rounded to double.
template <class T>
struct Shift {
  T dB, dL, dH;
};

// The functions of the source latitude and longitude the shift is made of.
template <class T>
struct Trig {
  T sinB, cosB, sinL, cosL;
  T sinB2;  // sinB * sinB
};

// The origin shift's part in the point's meridian plane, along (cos L, sin L, 0).
template <class T>
T ShiftInMeridianPlane(const Trig<T>& t, const TransformElements& el) {
  const long double dX = el.dX, dY = el.dY;
  return dX * t.cosL + dY * t.sinL;
}

// dH, not rounded; n is the prime-vertical radius at the source latitude.
template <class T>
T HeightTerms(const Trig<T>& t, const T& n, const T& H, const T& shiftInMeridianPlane,
              const MeanEllipsoid& m, const TransformElements& el) {
  const long double rho = RhoSeconds;
  const long double a = m.a, e2 = m.e2, da = m.da, de2 = m.de2;
  const long double dZ = el.dZ, wx = el.wx, wy = el.wy, scale = el.m;
  T dH = (t.sinB2 * n) * (de2 / 2) + ((-a) / n) * da;
  dH = dH + t.cosB * shiftInMeridianPlane;
  dH = dH + t.sinB * dZ;
  dH = dH - ((t.sinB * (n * e2)) * t.cosB) * (t.sinL * (wx / rho) - t.cosL * (wy / rho));
  dH = dH + ((a * a / n) + H) * scale;
  return dH;
}

// The terms the whole shift and the height alone share, in the order the
// exact path forms them.
template <class T>
struct Basis {
  Trig<T> t;
  decltype(SinCosOf(T{})) b;  // the sine and cosine of B, for tan B and cos 2B
  T M;                        // meridian radius of curvature, rounded to double
  T n;                        // prime-vertical radius of curvature, rounded to double
};

template <class T>
Basis<T> BasisOf(const T& B, const T& L, const MeanEllipsoid& m) {
  const auto b = SinCosOf(B), l = SinCosOf(L);
  const Trig<T> t{b.sin, b.cos, l.sin, l.cos, b.sin * b.sin};
  const T w = 1.0L - static_cast<long double>(m.e2) * t.sinB2;
  const auto powers = PowersOf(w);
  const T M =
      RoundedToDouble(powers.minusThreeHalves * ((1 - static_cast<long double>(m.e2)) * m.a));
  const T n = RoundedToDouble(powers.minusHalf * static_cast<long double>(m.a));
  return {t, b, M, n};
}

// The Molodensky shift of a point whose B, L are in radians.
template <class T>
Shift<T> MolodenskyTerms(const T& B, const T& L, const T& H, const MeanEllipsoid& m,
                         const TransformElements& el) {
  const Basis<T> basis = BasisOf(B, L, m);
  const Trig<T>& t = basis.t;
  const T &M = basis.M, &n = basis.n;

  const long double rho = RhoSeconds;
  const long double a = m.a, e2 = m.e2, da = m.da, de2 = m.de2;
  const long double dX = el.dX, dY = el.dY, dZ = el.dZ, wx = el.wx, wy = el.wy, wz = el.wz,
                    scale = el.m;
  const T tanB = TanOf(B, basis.b);
  const T cos2B = CosOfTwiceOf(B, basis.b);

  // dB is rho / (M + H) times `northward`, with the terms of the rotations and
  // the scale. `northward`, in metres along the meridian, sums the changes of
  // the semi-major axis and of the squared eccentricity and the northward
  // component of the origin shift:
  //   (N/a) e^2 sinB cosB da + (N^2/a^2 + 1) N sinB cosB de2/2
  //     - sinB (dX cosL + dY sinL) + cosB dZ
  const T fromSemiMajorAxis = ((t.sinB * ((n / a) * e2)) * t.cosB) * da;
  const T fromEccentricity = ((((n * n) / (a * a) + 1.0L) * n * t.sinB) * t.cosB) * (de2 / 2);
  const T shiftInMeridianPlane = ShiftInMeridianPlane(t, el);
  const T northward =
      ((fromSemiMajorAxis + fromEccentricity) - t.sinB * shiftInMeridianPlane) + t.cosB * dZ;
  const T onePlusE2Cos2B = 1.0L + e2 * cos2B;
  const T dB = northward * (rho / (M + H)) - (t.sinL * wx) * onePlusE2Cos2B +
               (t.cosL * wy) * onePlusE2Cos2B - (t.sinB * (rho * scale * e2)) * t.cosB;

  const T dL = (rho / ((n + H) * t.cosB)) * ((-dX) * t.sinL + dY * t.cosL) +
               (tanB * (1.0L - e2)) * (wx * t.cosL + wy * t.sinL) - wz;

  const T dH = HeightTerms(t, n, H, shiftInMeridianPlane, m, el);

  return {RoundedToDouble(dB), RoundedToDouble(dL), RoundedToDouble(dH)};
}

// A point of the chain: B, L in decimal degrees.
template <class T>
struct Point {
  T B, L, H;
};

// One stage: the point through radians, `shift(latitude, longitude, H)` (a
// Shift<T>), and back to decimal degrees, from the radians, not from the
// degrees the point came in with.
template <class T, class ShiftOfRadians>
Point<T> StageTerms(const Point<T>& p, ShiftOfRadians shift) {
  const T latitude = RoundedToDouble(p.B * DegToRad);
  const T longitude = RoundedToDouble(p.L * DegToRad);
  const Shift<T> s = shift(latitude, longitude, p.H);
  const T dBDegrees = RoundedToDouble(s.dB / 3600.0L);
  const T dLDegrees = RoundedToDouble(s.dL / 3600.0L);
  return {RoundedToDouble(latitude * RadToDeg + dBDegrees),
          RoundedToDouble(longitude * RadToDeg + dLDegrees), RoundedToDouble(p.H + s.dH)};
}

// A stage of the chain: the ellipsoids, and which set of the element source
// it applies, against the set's own direction (negated) or along it.
struct ChainStage {
  Ellipsoid source;
  Ellipsoid target;
  TransformElements (ElementSource::*elements)();
  bool negated;
};

// The set a stage applies, asked of the source just before the stage.
inline TransformElements ElementsOf(const ChainStage& stage, ElementSource& sets) {
  const TransformElements e = (sets.*stage.elements)();
  return stage.negated ? Negated(e) : e;
}

// WGS-84 -> PZ-90 -> SK-42 and back.
inline constexpr ChainStage kWgsToSk42[] = {
    {WGS84, PZ90, &ElementSource::PzToWgsElements, true},
    {PZ90, Krasovsky, &ElementSource::Sk42ToPzElements, true}};
inline constexpr ChainStage kSk42ToWgs[] = {
    {Krasovsky, PZ90, &ElementSource::Sk42ToPzElements, false},
    {PZ90, WGS84, &ElementSource::PzToWgsElements, false}};

}  // namespace geodesy::datum_formulas
