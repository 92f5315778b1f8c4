#include "sheet/NumberFormats.h"

namespace sheet {

namespace {
constexpr NumberFormat kGeneral{NumberFormat::Kind::General, 0, 0};
constexpr NumberFormat Fixed(int precision, int decimals) {
  return {NumberFormat::Kind::Fixed, precision, decimals};
}
}  // namespace

// Seconds to 0.00001" after a datum chain and 0.0001" from the plane are
// about 0.3 mm and 3 mm on the ground, X and Y are to the centimetre.
const NumberFormats kNumberFormats{
    .decimalDegrees = kGeneral,
    .height = kGeneral,
    .heightField = Fixed(8, 4),
    .heightChange = kGeneral,
    .datumSeconds = Fixed(8, 5),
    .planeLatitudeSeconds = Fixed(7, 4),
    .planeLongitudeSeconds = Fixed(8, 4),
    .planeX = Fixed(10, 2),
    .planeY = Fixed(11, 2),
};

}  // namespace sheet
