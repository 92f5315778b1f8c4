#include "geodesy/DatumShift.h"

#include "geodesy/DatumFormulas.h"
#include "geodesy/Faults.h"
#include "geodesy/MeanEllipsoid.h"

namespace geodesy {

DatumShift MolodenskyShift(const GeodeticPoint& p, const Ellipsoid& source, const Ellipsoid& target,
                           const TransformElements& e) {
  return Checked([&] {
    const datum_formulas::Shift<long double> s =
        datum_formulas::MolodenskyTerms<long double>(p.B, p.L, p.H, Mean(source, target), e);
    return DatumShift{static_cast<double>(s.dB), static_cast<double>(s.dL),
                      static_cast<double>(s.dH)};
  });
}

double HeightShift(const GeodeticPoint& p, const Ellipsoid& source, const Ellipsoid& target,
                   const TransformElements& e) {
  using namespace datum_formulas;
  return Checked([&] {
    const MeanEllipsoid m = Mean(source, target);
    const long double B = p.B, L = p.L, H = p.H;
    const Trig<long double> t{SinCosOf(B), SinCosOf(L)};
    return RoundToDouble(HeightTerms(t, RadiiOf(t, m).n, H, ShiftInMeridianPlane(t, e), m, e));
  });
}

}  // namespace geodesy
