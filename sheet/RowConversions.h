// The two row conversions of the sheet's batch commands, in its eight columns
// (SheetColumn): the commands wgs-to-sk42 and plane-to-wgs with the sheet's
// choices, in the form the batch frame runs them.
#pragma once

#include "sheet/Row.h"

namespace sheet {

// WGS-84 B, L, H to SK-42 B, L, H and plane X, Y.
void ConvertWgsToSk42Row(Row& row, RowSettings& settings);

// Plane X, Y and SK-42 H to SK-42 B, L and WGS-84 B, L, H.
void ConvertPlaneToWgsRow(Row& row, RowSettings& settings);

}  // namespace sheet
