// Errors of the core and the floating-point fault checks that raise them.
#pragma once

#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

namespace geodesy {

// Base of every error the core raises; what() is the message shown to the user.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class NotANumber : public Error {
 public:
  explicit NotANumber(std::string_view text);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

class FloatingPointOverflow : public Error {
 public:
  FloatingPointOverflow() : Error("Floating point overflow") {}
};

class InvalidFloatingPointOperation : public Error {
 public:
  InvalidFloatingPointOperation() : Error("Invalid floating point operation") {}
};

class FloatingPointDivisionByZero : public Error {
 public:
  FloatingPointDivisionByZero() : Error("Floating point division by zero") {}
};

// The flags are checked only where a formula's result is formed, so a flag up
// means a fault not reported yet. Code that enters the computation from
// outside (a window command, a spreadsheet row, a binding) starts it with
// ClearFaults: a flag left up by the window system, the spreadsheet or the
// caller's own library is not the computation's fault.
void ClearFaults();

// Whether the invalid-operation, division-by-zero or overflow flag is up: read
// from both units' status words (their bits are the FE_ flags), as the C
// library's fetestexcept does, without its call, for it runs for every row.
inline bool FaultFlagsUp() {
  unsigned short x87;
  unsigned int sse;
  asm volatile("fnstsw %0" : "=m"(x87));
  asm volatile("stmxcsr %0" : "=m"(sse));
  constexpr unsigned kInvalid = 0x01, kDivisionByZero = 0x04, kOverflow = 0x08;
  return ((x87 | sse) & (kInvalid | kDivisionByZero | kOverflow)) != 0;
}

// The parts of Checked and RoundToDouble; nothing else calls them.
namespace fault_check {

// Throws the error for the first of division by zero, overflow and invalid
// operation whose flag is up, and clears the flags: a fault is reported once.
void RaiseFaults();

// Throws the error for a rounding to double that gave no finite value.
[[noreturn]] void RaiseRoundingFault(long double v);

// Keeps the compiler from moving the computation of v past a fault check.
template <class T>
inline void Materialize(const T& v) {
  asm volatile("" : : "m"(v));
}

}  // namespace fault_check

// The one way a formula's faults are checked: evaluates formula() and reports
// the fault it raised before the caller goes on. A fault still pending on entry
// was raised earlier, by the caller, and is reported first instead of erased.
template <class Formula>
auto Checked(Formula&& formula) {
  fault_check::RaiseFaults();
  const auto v = formula();
  fault_check::Materialize(v);
  fault_check::RaiseFaults();
  return v;
}

// Rounds an extended intermediate to double; a finite value beyond the double
// range is an overflow, and an infinity or NaN is the fault that formed it.
// Inline: it is formed many times in every formula, and almost never fails.
inline double RoundToDouble(long double v) {
  const double d = static_cast<double>(v);
  if (std::isfinite(d)) [[likely]] return d;
  fault_check::RaiseRoundingFault(v);
}

}  // namespace geodesy
