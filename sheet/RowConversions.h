// The two row conversions of the batch commands, shared by the spreadsheet and the command line.
#pragma once

#include "sheet/Row.h"

namespace sheet {

// Columns 1-3 (WGS-84 B, L, H) to SK-42 B, L, H in 4-6 and plane X, Y in 7-8.
void ConvertWgsToSk42Row(Row& row, RowSettings& settings);

// Plane X, Y (7, 8) and SK-42 H (6) to SK-42 B, L in 4-5 and WGS-84 B, L, H in 1-3.
void ConvertPlaneToWgsRow(Row& row, RowSettings& settings);

}  // namespace sheet
