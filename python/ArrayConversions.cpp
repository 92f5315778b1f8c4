#include "python/ArrayConversions.h"

#include <limits>
#include <optional>

#include "geodesy/DatumChain.h"
#include "geodesy/FastDatumChain.h"
#include "geodesy/FastFunctions.h"
#include "geodesy/Faults.h"
#include "sheet/PlaneHalves.h"

namespace pyperevod {

using namespace geodesy;

namespace {

template <class Convert>
std::optional<ElementFault> Run(const Outputs& out, unsigned threads, Convert convert) {
  const auto failed = [&out](std::size_t i) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    out.first[i] = nan;
    out.second[i] = nan;
    if (out.third) out.third[i] = nan;
    out.mask[i] = 1;
  };
  if (out.mask)
    for (std::size_t i = 0; i < out.n; ++i) out.mask[i] = 0;
  return ForEachElement(out.n, threads, out.mask != nullptr, convert, failed);
}

using ExactChain = GeodeticPoint (*)(const GeodeticPoint&, ElementSource&);
using FastChain = std::optional<BoundedPoint> (*)(const BoundedPoint&, ElementSource&);

// A datum chain of the core over the elements: the fast path where it decides
// every double, the exact chain for the rest. Each element starts from clear
// flags (ForEachElement), as the fast path needs.
std::optional<ElementFault> Geodetic(ExactChain chain, FastChain fast, Column b, Column l, Column h,
                                     const ElementSets& sets, const Outputs& out, unsigned threads) {
  const bool fastPath = FastPathEnabled();
  return Run(out, threads, [&](std::size_t i) {
    FixedElementSource source(sets.pzToWgs, sets.sk42ToPz);
    if (fastPath) {
      const std::optional<BoundedPoint> f = fast({Exact(b[i]), Exact(l[i]), Exact(h[i])}, source);
      if (f && Decided(*f)) {
        out.first[i] = static_cast<double>(f->B.v);
        out.second[i] = static_cast<double>(f->L.v);
        out.third[i] = static_cast<double>(f->H.v);
        return;
      }
    }
    const GeodeticPoint p = chain({b[i], l[i], h[i]}, source);
    out.first[i] = p.B;
    out.second[i] = p.L;
    out.third[i] = p.H;
  });
}

}  // namespace

std::optional<ElementFault> WgsToSk42(Column b, Column l, Column h, const ElementSets& sets,
                                      const Outputs& out, unsigned threads) {
  return Geodetic(geodesy::WgsToSk42, geodesy::FastWgsToSk42, b, l, h, sets, out, threads);
}

std::optional<ElementFault> Sk42ToWgs(Column b, Column l, Column h, const ElementSets& sets,
                                      const Outputs& out, unsigned threads) {
  return Geodetic(geodesy::Sk42ToWgs, geodesy::FastSk42ToWgs, b, l, h, sets, out, threads);
}

std::optional<ElementFault> Sk42ToPlane(Column b, Column l, long double axialMeridian,
                                        const Outputs& out, unsigned threads) {
  const bool fastPath = FastPathEnabled();
  return Run(out, threads, [&](std::size_t i) {
    if (fastPath) {
      const std::optional<BoundedPlanePoint> f =
          sheet::FastPlaneOfSk42(Exact(b[i]), Exact(l[i]), axialMeridian);
      if (f) {
        const Bounded x = RoundedToDouble(f->X), y = RoundedToDouble(f->Y);
        if (x.e == 0 && y.e == 0) {
          out.first[i] = static_cast<double>(x.v);
          out.second[i] = static_cast<double>(y.v);
          return;
        }
      }
    }
    const PlanePoint p = sheet::PlaneOfSk42(b[i], l[i], axialMeridian);
    const double x = RoundToDouble(p.X);
    const double y = RoundToDouble(p.Y);
    out.first[i] = x;
    out.second[i] = y;
  });
}

std::optional<ElementFault> PlaneToSk42(Column x, Column y, long double axialMeridian,
                                        const Outputs& out, unsigned threads) {
  const bool fastPath = FastPathEnabled();
  return Run(out, threads, [&](std::size_t i) {
    if (fastPath) {
      const std::optional<sheet::BoundedSk42LatLon> f = sheet::FastSk42OfPlane({x[i], y[i]}, axialMeridian);
      if (f && f->B.e == 0 && f->L.e == 0) {
        out.first[i] = static_cast<double>(f->B.v);
        out.second[i] = static_cast<double>(f->L.v);
        return;
      }
    }
    const sheet::Sk42LatLon p = sheet::Sk42OfPlane({x[i], y[i]}, axialMeridian);
    out.first[i] = p.B;
    out.second[i] = p.L;
  });
}

}  // namespace pyperevod
