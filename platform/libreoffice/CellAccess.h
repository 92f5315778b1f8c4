// One cell of a Calc sheet read as a value and written from our text.
#pragma once

#include <string_view>

#include <com/sun/star/table/XCell.hpp>

#include "sheet/Spreadsheet.h"

namespace platform::libreoffice {

// A number as its exact value, a text as its string, a formula as its result,
// an empty cell as empty.
sheet::CellValue ReadCellValue(const css::uno::Reference<css::table::XCell>& cell);

// A plain decimal number goes in as a number, read with the office's
// locale-independent grammar; any other text stays literal text, so nothing
// written can become a formula.
void WriteCellText(const css::uno::Reference<css::table::XCell>& cell, std::string_view text);

// [-]digits[.digits][(e|E)[+-]digits], or with the digits only after the point.
bool IsPlainNumber(std::string_view text);

}  // namespace platform::libreoffice
