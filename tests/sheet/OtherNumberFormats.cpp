// A table of formats unlike the program's own, linked into the format table
// test in place of sheet/NumberFormats.cpp. Every entry is fixed, each with
// its own count of decimals, so that a text shows which entry wrote it.
#include "sheet/NumberFormats.h"

namespace sheet {

namespace {
constexpr NumberFormat Fixed(int precision, int decimals) {
  return {NumberFormat::Kind::Fixed, precision, decimals};
}
}  // namespace

const NumberFormats kNumberFormats{
    .decimalDegrees = Fixed(15, 9),
    .height = Fixed(12, 3),
    .heightField = Fixed(9, 2),
    .heightChange = Fixed(9, 7),
    .datumSeconds = Fixed(9, 6),
    .planeLatitudeSeconds = Fixed(6, 3),
    .planeLongitudeSeconds = Fixed(7, 1),
    .planeX = Fixed(12, 4),
    .planeY = Fixed(13, 5),
};

}  // namespace sheet
