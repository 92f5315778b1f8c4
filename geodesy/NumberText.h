// Number text: the one grammar every field and cell is read with, and the
// general and fixed output formats. Independent of any locale; "." separates decimals.
#pragma once

#include <string>
#include <string_view>

namespace geodesy {

// Reads number text to an extended value. Throws NotANumber with the whole
// text for anything outside the grammar or beyond the extended range.
long double ParseNumber(std::string_view text);

// Whether ParseNumber reads the text.
bool IsNumberText(std::string_view text);

// Both formats throw InvalidFloatingPointOperation for an infinity or NaN.
// Up to 15 significant digits, fixed notation for decimal exponents -3..15.
std::string FormatGeneral(long double v);

// At most `precision` significant digits and exactly `decimals` decimals.
std::string FormatFixed(long double v, int precision, int decimals);

}  // namespace geodesy
