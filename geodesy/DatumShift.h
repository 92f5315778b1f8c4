// The Molodensky datum shift with seven transformation elements (GOST R 51794-2001).
#pragma once

#include "Records.h"

namespace geodesy {

// Change of latitude, longitude (arc seconds) and height (metres) of a point
// (B, L in radians) from the source to the target system; `elements` are those
// of the transformation from source to target.
DatumShift MolodenskyShift(const GeodeticPoint& point, const Ellipsoid& source,
                           const Ellipsoid& target, const TransformElements& elements);

// The height component of MolodenskyShift alone (B, L in radians), bit for bit the same.
double HeightShift(const GeodeticPoint& point, const Ellipsoid& source, const Ellipsoid& target,
                   const TransformElements& elements);

}  // namespace geodesy
