// Angles as surveyors' tables print them: decimal degrees or degrees, minutes
// and seconds in one text, with a sign or a hemisphere letter.
#pragma once

#include <string>
#include <string_view>

#include "sheet/NumberFormats.h"

namespace sheet {

enum class Axis { Latitude, Longitude };

// The text without the spaces before and after it, as angles and Y are read.
std::string_view TrimSpaces(std::string_view text);

// Reads decimal degrees, or degrees, minutes and seconds written
//   55°08'09.35208"   55°08′09.35208″   55 08 09.35208   55:08:09.35208
// (marked parts may stop early: 55°08.5'), with an optional hemisphere letter
// before or after, spaces allowed between: N or S (С, Ю) for a latitude, E or
// W (В, З) for a longitude, upper case only, so that a number with a broken
// exponent (1e, 1.5e) is no angle. A minus sign or a southern or western letter makes
// the whole angle negative: the three parts are joined by JoinDms, each with
// that sign, as the window joins its three fields. Decimal degrees are rounded
// to double as a cell is.
// Throws geodesy::NotANumber with the text for anything else, and the
// arithmetic fault when the angle leaves the double range.
double ReadAngle(std::string_view text, Axis axis);

// One angle as the texts of its three parts.
struct DmsTexts {
  std::string degrees;
  std::string minutes;
  std::string seconds;
};

// Decimal degrees as three parts: split by SplitDms, degrees and minutes in
// the general format, seconds in their own format. Each part keeps its sign;
// nothing is carried: seconds may read 60.
DmsTexts FormatDmsParts(long double degrees, const NumberFormat& seconds);

// Decimal degrees as 55°08'07.93169": the parts of FormatDmsParts, minutes and
// the whole seconds padded to two digits. A negative angle has one minus sign
// in front.
std::string FormatDmsAngle(long double degrees, const NumberFormat& seconds);

}  // namespace sheet
