#include "sheet/RowConversions.h"

#include "sheet/Commands.h"

namespace sheet {

void ConvertWgsToSk42Row(Row& row, RowSettings& settings) {
  ConvertRow(Command::WgsToSk42, SheetChoices(Command::WgsToSk42), row, settings);
}

void ConvertPlaneToWgsRow(Row& row, RowSettings& settings) {
  ConvertRow(Command::PlaneToWgs, SheetChoices(Command::PlaneToWgs), row, settings);
}

}  // namespace sheet
