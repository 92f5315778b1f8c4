#include "geodesy/NumberText.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

#include "geodesy/Faults.h"

namespace geodesy {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The C locale, so that strtold reads "." whatever the process locale says.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
  return c;
}

// Converts a text already known to match the grammar (without the blanks
// around it) to the nearest extended value.
long double ConvertValidated(std::string_view number, bool hasMantissaDigit, bool negative) {
  if (!hasMantissaDigit) return negative ? -0.0L : 0.0L;  // "." and "-." read as zero
  const std::string text(number);
  return strtold_l(text.c_str(), nullptr, CLocale());
}

}  // namespace

long double ParseNumber(std::string_view text) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && text[i] == ' ') ++i;
  const std::size_t start = i;

  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t integerStart = i;
  while (i < n && IsDigit(text[i])) ++i;
  bool hasMantissaDigit = i > integerStart;
  bool hasSeparator = false;
  if (i < n && text[i] == '.') {
    hasSeparator = true;
    const std::size_t fractionStart = ++i;
    while (i < n && IsDigit(text[i])) ++i;
    hasMantissaDigit = hasMantissaDigit || i > fractionStart;
  }
  if (!hasMantissaDigit && !hasSeparator) throw NotANumber(text);

  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponentStart = i;
    while (i < n && IsDigit(text[i])) ++i;
    if (i == exponentStart) throw NotANumber(text);
  }
  const std::size_t end = i;
  while (i < n && text[i] == ' ') ++i;
  if (i != n) throw NotANumber(text);

  const long double value =
      ConvertValidated(text.substr(start, end - start), hasMantissaDigit, negative);
  if (std::isinf(value)) throw NotANumber(text);  // beyond the extended range
  return value;
}

namespace {

constexpr int kDecimalDigits = 18;
constexpr int kNoDecimalLimit = 1 << 20;

// A value rounded to decimal digits: digits d[0..count) with E digits before the
// decimal point. count == 0 is zero.
struct RoundedDecimal {
  char d[kDecimalDigits + 1];
  int count;
  int exponent;
  bool negative;
};

// The magnitude of a non-zero v as 18 significant digits, rounded to nearest.
void EighteenDigits(long double magnitude, char (&digits)[kDecimalDigits + 1], int& exponent) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17Le", magnitude);
  // "d<radix>ddddddddddddddddde<sign>xx"; the radix character may be anything
  // the process locale chose, so only digits are taken.
  const char* p = buffer;
  int count = 0;
  while (*p != 'e') {
    if (IsDigit(*p)) digits[count++] = *p;
    ++p;
  }
  exponent = std::atoi(p + 1) + 1;
}

RoundedDecimal Round(long double v, int precision, int decimals) {
  RoundedDecimal r{};
  if (v == 0) return r;
  EighteenDigits(std::fabs(v), r.d, r.exponent);

  const long long wanted = static_cast<long long>(r.exponent) + decimals;
  if (wanted < 0) return RoundedDecimal{};
  int keep = static_cast<int>(wanted < precision ? wanted : precision);
  if (keep > kDecimalDigits) keep = kDecimalDigits;

  r.count = keep;
  if (keep < kDecimalDigits && r.d[keep] >= '5') {
    int k = keep - 1;
    while (k >= 0 && r.d[k] == '9') --k;
    if (k < 0) {
      r.d[0] = '1';
      r.count = 1;
      ++r.exponent;
    } else {
      ++r.d[k];
      r.count = k + 1;
    }
  }
  while (r.count > 0 && r.d[r.count - 1] == '0') --r.count;
  if (r.count == 0) return RoundedDecimal{};
  r.negative = v < 0;
  return r;
}

void AppendScientific(std::string& out, const RoundedDecimal& r) {
  out += r.d[0];
  if (r.count > 1) {
    out += '.';
    out.append(r.d + 1, r.count - 1);
  }
  out += 'E';
  const int e = r.exponent - 1;
  if (e < 0) out += '-';
  out += std::to_string(e < 0 ? -e : e);
}

// The digits before the decimal point, padded with zeros, or "0" when there are none.
void AppendIntegerPart(std::string& out, const RoundedDecimal& r) {
  if (r.exponent <= 0) {
    out += '0';
    return;
  }
  for (int k = 0; k < r.exponent; ++k) out += k < r.count ? r.d[k] : '0';
}

}  // namespace

std::string FormatGeneral(long double v) {
  const RoundedDecimal r = Round(v, 15, kNoDecimalLimit);
  if (r.count == 0) return "0";
  std::string out;
  if (r.negative) out += '-';
  if (r.exponent < -3 || r.exponent > 15) {
    AppendScientific(out, r);
    return out;
  }
  AppendIntegerPart(out, r);
  if (r.count > r.exponent) {
    out += '.';
    for (int k = r.exponent; k < 0; ++k) out += '0';
    const int first = r.exponent > 0 ? r.exponent : 0;
    out.append(r.d + first, r.count - first);
  }
  return out;
}

std::string FormatFixed(long double v, int precision, int decimals) {
  const RoundedDecimal r = Round(v, precision, decimals);
  std::string out;
  if (r.count > 0 && r.exponent > precision) {
    if (r.negative) out += '-';
    AppendScientific(out, r);
    return out;
  }
  if (r.negative) out += '-';
  AppendIntegerPart(out, r);
  if (decimals > 0) {
    out += '.';
    for (int k = 0; k < decimals; ++k) {
      const int index = r.exponent + k;
      out += index >= 0 && index < r.count ? r.d[index] : '0';
    }
  }
  return out;
}

}  // namespace geodesy
