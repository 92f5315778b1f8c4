// The mean-ellipsoid quantities of a Molodensky shift between two ellipsoids,
// formed once for the exact shift and its fast path alike.
#pragma once

#include "geodesy/Faults.h"
#include "geodesy/Records.h"

namespace geodesy {

// Each but the two eccentricities is rounded to double as soon as it is formed.
struct MeanEllipsoid {
  double a;    // mean semi-major axis
  double e2;   // mean squared eccentricity
  double da;   // target minus source semi-major axis
  double de2;  // target minus source squared eccentricity
};

inline MeanEllipsoid Mean(const Ellipsoid& source, const Ellipsoid& target) {
  const long double fs = source.f, ft = target.f;
  const long double e2s = 2 * fs - fs * fs;
  const long double e2t = 2 * ft - ft * ft;
  MeanEllipsoid m;
  m.a = RoundToDouble((static_cast<long double>(target.a) + source.a) / 2);
  m.e2 = RoundToDouble((e2t + e2s) / 2);
  m.da = RoundToDouble(static_cast<long double>(target.a) - source.a);
  m.de2 = RoundToDouble(e2t - e2s);
  return m;
}

}  // namespace geodesy
