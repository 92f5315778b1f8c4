// The floating-point environments other than the default that a caller can
// leave to the conversions (a library's fesetround, a build for speed that
// flushes denormals, a flag left up), set on the calling thread for a scope.
#pragma once

#include <cfenv>
#include <string_view>

namespace perevod_test {

struct EnvironmentCase {
  std::string_view name;
  // Bits set in the x87 control word and in MXCSR after the ones cleared.
  unsigned short x87Clear, x87Set;
  unsigned int sseClear, sseSet;
  int raised;  // FE_ flags raised
};

inline constexpr unsigned short kX87Rounding = 0x0c00, kX87Precision = 0x0300;
inline constexpr unsigned int kSseRounding = 0x6000;

inline constexpr EnvironmentCase kEnvironmentCases[] = {
    {"upward", kX87Rounding, 0x0800, kSseRounding, 0x4000, 0},
    {"downward", kX87Rounding, 0x0400, kSseRounding, 0x2000, 0},
    {"toward zero", kX87Rounding, 0x0c00, kSseRounding, 0x6000, 0},
    {"upward in the x87 unit alone", kX87Rounding, 0x0800, 0, 0, 0},
    {"upward in the SSE unit alone", 0, 0, kSseRounding, 0x4000, 0},
    {"x87 precision of 53 bits", kX87Precision, 0x0200, 0, 0, 0},
    {"x87 precision of 24 bits", kX87Precision, 0x0000, 0, 0, 0},
    {"flush to zero", 0, 0, 0, 0x8000, 0},
    {"denormals are zero", 0, 0, 0, 0x0040, 0},
    {"invalid operation flag up", 0, 0, 0, 0, FE_INVALID},
    {"overflow flag up", 0, 0, 0, 0, FE_OVERFLOW},
};

inline unsigned short X87Control() {
  unsigned short word;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

inline unsigned int Mxcsr() {
  unsigned int word;
  asm volatile("stmxcsr %0" : "=m"(word));
  return word;
}

// Sets the case's environment; the one before it comes back at the scope's end.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const EnvironmentCase& c) {
    std::fegetenv(&before_);
    x87_ = static_cast<unsigned short>((X87Control() & ~c.x87Clear) | c.x87Set);
    sse_ = (Mxcsr() & ~c.sseClear) | c.sseSet;
    asm volatile("fldcw %0" : : "m"(x87_));
    asm volatile("ldmxcsr %0" : : "m"(sse_));
    if (c.raised) std::feraiseexcept(c.raised);
  }
  ~ScopedEnvironment() { std::fesetenv(&before_); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  // Whether the modes are still the ones set (the flags aside).
  bool Holds() const { return X87Control() == x87_ && (Mxcsr() & ~0x3fu) == (sse_ & ~0x3fu); }

 private:
  std::fenv_t before_;
  unsigned short x87_;
  unsigned int sse_;
};

// The case of this name, or null.
inline const EnvironmentCase* FindEnvironmentCase(std::string_view name) {
  for (const EnvironmentCase& c : kEnvironmentCases)
    if (c.name == name) return &c;
  return nullptr;
}

}  // namespace perevod_test
