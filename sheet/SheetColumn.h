// The layout of a sheet: one point per row, in these columns counted from 1.
#pragma once

namespace sheet {

enum SheetColumn : int {
  WgsB = 1,  // WGS-84 latitude, decimal degrees
  WgsL,      // WGS-84 longitude, decimal degrees
  WgsH,      // WGS-84 ellipsoidal height, metres
  Sk42B,     // SK-42 latitude, decimal degrees
  Sk42L,     // SK-42 longitude, decimal degrees
  Sk42H,     // SK-42 ellipsoidal height, metres
  PlaneX,    // plane X (northing), metres
  PlaneY,    // plane Y (easting, 500000 included), metres
};

// Columns beyond the last one are never touched.
inline constexpr int kFirstSheetColumn = WgsB;
inline constexpr int kLastSheetColumn = PlaneY;
inline constexpr int kSheetColumnCount = kLastSheetColumn - kFirstSheetColumn + 1;

}  // namespace sheet
