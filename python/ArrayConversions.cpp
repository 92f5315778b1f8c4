#include "python/ArrayConversions.h"

#include <limits>

#include "geodesy/DatumChain.h"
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

// A datum chain of the core over the elements.
std::optional<ElementFault> Geodetic(GeodeticPoint (*chain)(const GeodeticPoint&, ElementSource&),
                                     Column b, Column l, Column h, const ElementSets& sets,
                                     const Outputs& out, unsigned threads) {
  return Run(out, threads, [&](std::size_t i) {
    FixedElementSource source(sets.pzToWgs, sets.sk42ToPz);
    const GeodeticPoint p = chain({b[i], l[i], h[i]}, source);
    out.first[i] = p.B;
    out.second[i] = p.L;
    out.third[i] = p.H;
  });
}

}  // namespace

std::optional<ElementFault> WgsToSk42(Column b, Column l, Column h, const ElementSets& sets,
                                      const Outputs& out, unsigned threads) {
  return Geodetic(geodesy::WgsToSk42, b, l, h, sets, out, threads);
}

std::optional<ElementFault> Sk42ToWgs(Column b, Column l, Column h, const ElementSets& sets,
                                      const Outputs& out, unsigned threads) {
  return Geodetic(geodesy::Sk42ToWgs, b, l, h, sets, out, threads);
}

std::optional<ElementFault> Sk42ToPlane(Column b, Column l, long double axialMeridian,
                                        const Outputs& out, unsigned threads) {
  return Run(out, threads, [&](std::size_t i) {
    const PlanePoint p = sheet::PlaneOfSk42(b[i], l[i], axialMeridian);
    const double x = RoundToDouble(p.X);
    const double y = RoundToDouble(p.Y);
    out.first[i] = x;
    out.second[i] = y;
  });
}

std::optional<ElementFault> PlaneToSk42(Column x, Column y, long double axialMeridian,
                                        const Outputs& out, unsigned threads) {
  return Run(out, threads, [&](std::size_t i) {
    const sheet::Sk42LatLon p = sheet::Sk42OfPlane({x[i], y[i]}, axialMeridian);
    out.first[i] = p.B;
    out.second[i] = p.L;
  });
}

}  // namespace pyperevod
