#include "sheet/Row.h"

#include <stdexcept>
#include <string>

#include "geodesy/Faults.h"

namespace sheet {

double Row::ReadAngle(int column, Axis) { return geodesy::RoundToDouble(ReadNumber(column)); }

ZonedY Row::ReadZonedY(int column) {
  throw std::logic_error("Row::ReadZonedY: column " + std::to_string(column) +
                         " holds a number, not a text with a zone number in front");
}

}  // namespace sheet
