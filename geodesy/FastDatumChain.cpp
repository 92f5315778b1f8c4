/*
 * Repeats both stages of the datum chain in Bounded arithmetic, so that each coordinate carries a
 * bound on its distance from the exact chain's result. Stage gates its input, converts to radians,
 * calls Shift and converts back; Chain runs the stages of one direction and checks the outcome. An
 * empty result means the fast path gives the point up, because a value lay outside the gates or a
 * bound could not be formed. The fault flags must be clear on entry, since Chain reads them at the
 * end.
 */
#include "geodesy/FastDatumChain.h"

#include <cmath>

#include "geodesy/FastFunctions.h"
#include "geodesy/MeanEllipsoid.h"

namespace geodesy {

namespace {

// WithinGate for an element, which both paths hold alike.
bool ElementWithinGate(double x, double largest) {
  const double m = std::fabs(x);
  // A zero of either sign passes, as it must once Negated has turned 0 into -0; NaN fails every
  // comparison and is refused.
  return m == 0 || (m >= 0x1p-100 && m <= largest);
}

bool ElementsWithinGates(const TransformElements& e) {
  // The limits are in the elements' own units: metres, arc seconds, and a plain ratio for m, where
  // 1e-2 is far above the default set's 0.12e-6.
  return ElementWithinGate(e.dX, 1e4) && ElementWithinGate(e.dY, 1e4) &&
         ElementWithinGate(e.dZ, 1e4) && ElementWithinGate(e.wx, 1e4) &&
         ElementWithinGate(e.wy, 1e4) && ElementWithinGate(e.wz, 1e4) &&
         ElementWithinGate(e.m, 1e-2);
}

struct BoundedShift {
  Bounded dB, dL, dH;
};

// The Molodensky shift of DatumShift.cpp, term for term; B, L in radians. A
// term the exact formulas form twice from the same operands is formed once:
// its value is the same.
BoundedShift Shift(Bounded B, Bounded L, Bounded H, const Ellipsoid& source,
                   const Ellipsoid& target, const TransformElements& el) {
  const MeanEllipsoid m = Mean(source, target);
  const BoundedSinCos b = SinCosOf(B), l = SinCosOf(L);
  const Bounded sinB = b.sin, cosB = b.cos, sinL = l.sin, cosL = l.cos;
  const Bounded sinB2 = sinB * sinB;
  const Bounded w = 1.0L - static_cast<long double>(m.e2) * sinB2;
  const BoundedPowers powers = PowersOf(w);
  // If the bound straddles a rounding boundary, M becomes the midpoint of the two candidate
  // doubles, with a bound that covers both.
  const Bounded M = RoundedToDouble(powers.minusThreeHalves *
                                    ((1 - static_cast<long double>(m.e2)) * m.a));
  const Bounded N = RoundedToDouble(powers.minusHalf * static_cast<long double>(m.a));

  const long double rho = RhoSeconds;
  const long double a = m.a, e2 = m.e2, da = m.da, de2 = m.de2;
  const Bounded n = N;
  const Bounded tanB = TanOf(B, b);
  const Bounded cos2B = CosOfTwiceOf(B, b);
  const long double dX = el.dX, dY = el.dY, dZ = el.dZ, wx = el.wx, wy = el.wy, wz = el.wz,
                    scale = el.m;

  // The grouping has to follow MolodenskyShift: the bounds assume the same operations in the same
  // order, so even an algebraically equal rearrangement would invalidate them.
  const Bounded fromSemiMajorAxis = ((sinB * ((n / a) * e2)) * cosB) * da;
  const Bounded fromEccentricity = ((((n * n) / (a * a) + 1.0L) * n * sinB) * cosB) * (de2 / 2);
  const Bounded shiftInMeridianPlane = dX * cosL + dY * sinL;
  const Bounded northward =
      ((fromSemiMajorAxis + fromEccentricity) - sinB * shiftInMeridianPlane) + cosB * dZ;
  const Bounded onePlusE2Cos2B = 1.0L + e2 * cos2B;
  const Bounded dB = northward * (rho / (M + H)) - (sinL * wx) * onePlusE2Cos2B +
                     (cosL * wy) * onePlusE2Cos2B - (sinB * (rho * scale * e2)) * cosB;

  // Should the divisor lie within its bound of 0, the division gives a NaN bound, which spreads to
  // dL and is refused by the next gate or by Chain.
  const Bounded dL = (rho / ((n + H) * cosB)) * ((-dX) * sinL + dY * cosL) +
                     (tanB * (1 - e2)) * (wx * cosL + wy * sinL) - wz;

  Bounded dH = (sinB2 * n) * (de2 / 2) + ((-a) / n) * da;
  dH = dH + cosB * shiftInMeridianPlane;
  dH = dH + sinB * dZ;
  dH = dH - ((sinB * (n * e2)) * cosB) * (sinL * (wx / rho) - cosL * (wy / rho));
  dH = dH + ((a * a / n) + H) * scale;

  return {RoundedToDouble(dB), RoundedToDouble(dL), RoundedToDouble(dH)};
}

// One stage of DatumChain.cpp; empty outside the gates.
std::optional<BoundedPoint> Stage(const BoundedPoint& p, const Ellipsoid& source,
                                  const Ellipsoid& target, const TransformElements& el) {
  // The second stage passes these gates too, with the bounds the first stage gave it; a zero with
  // a nonzero bound is refused.
  if (!(WithinGate(p.B, 1e4L) && WithinGate(p.L, 1e4L) && WithinGate(p.H, 1e6L) &&
        ElementsWithinGates(el)))
    return std::nullopt;
  const Bounded latitude = RoundedToDouble(p.B * DegToRad);
  const Bounded longitude = RoundedToDouble(p.L * DegToRad);
  const BoundedShift s = Shift(latitude, longitude, p.H, source, target, el);
  const Bounded dBDegrees = RoundedToDouble(s.dB / 3600.0L);
  const Bounded dLDegrees = RoundedToDouble(s.dL / 3600.0L);
  // Starts from the rounded radians as DatumStage does; using p.B directly would skip roundings
  // the exact path makes.
  return BoundedPoint{RoundedToDouble(latitude * RadToDeg + dBDegrees),
                      RoundedToDouble(longitude * RadToDeg + dLDegrees),
                      RoundedToDouble(p.H + s.dH)};
}

// The whole chain, then the check that no bound failed: a flag the fast path
// raised (an infinity or NaN in a bound) sends the point to the exact chain.
template <class Stages>
std::optional<BoundedPoint> Chain(Stages stages) {
  std::optional<BoundedPoint> result = stages();
  // This look comes before the test for an empty result, so flags raised by a stage that was then
  // refused are cleared as well.
  if (FaultFlagRaised(result)) return std::nullopt;
  // A quiet NaN can spread through arithmetic without raising a flag, so the bounds themselves are
  // tested too.
  if (result && !(Usable(result->B) && Usable(result->L) && Usable(result->H))) return std::nullopt;
  return result;
}

}  // namespace

std::optional<BoundedPoint> FastWgsToSk42(const BoundedPoint& point, ElementSource& sets) {
  return Chain([&]() -> std::optional<BoundedPoint> {
    const std::optional<BoundedPoint> pz = Stage(point, WGS84, PZ90, Negated(sets.PzToWgsElements()));
    // The second set is not requested when the first stage gives up.
    if (!pz) return std::nullopt;
    return Stage(*pz, PZ90, Krasovsky, Negated(sets.Sk42ToPzElements()));
  });
}

std::optional<BoundedPoint> FastSk42ToWgs(const BoundedPoint& point, ElementSource& sets) {
  return Chain([&]() -> std::optional<BoundedPoint> {
    const std::optional<BoundedPoint> pz = Stage(point, Krasovsky, PZ90, sets.Sk42ToPzElements());
    if (!pz) return std::nullopt;
    return Stage(*pz, PZ90, WGS84, sets.PzToWgsElements());
  });
}

}  // namespace geodesy
