// The exact general paths behind the fast paths of number text: the C
// library's correctly rounded conversions alone. The fast paths must agree
// with them bit for bit and byte for byte; the tests compare the two.
#pragma once

#include <string>
#include <string_view>

namespace geodesy {

long double ParseNumberExact(std::string_view text);
std::string FormatGeneralExact(long double v);
std::string FormatFixedExact(long double v, int precision, int decimals);

}  // namespace geodesy
