// Errors of the core and the floating-point fault checks that raise them.
#pragma once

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

// Clears the invalid, division-by-zero and overflow flags of this thread.
void ClearFaults();

// Throws the error for the first of division by zero, overflow and invalid
// operation whose flag has been raised since ClearFaults.
void RaiseFaults();

// Keeps the compiler from moving the computation of v past a fault check.
template <class T>
inline void Materialize(const T& v) {
  asm volatile("" : : "m"(v));
}

// Rounds an extended intermediate to double; a finite value beyond the double
// range is an overflow, and an infinity or NaN is the fault that formed it.
double RoundToDouble(long double v);

}  // namespace geodesy
