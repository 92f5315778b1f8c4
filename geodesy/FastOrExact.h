// The one decision between the fast path and the exact one: the row commands
// and the arrays of the Python module ask it for every conversion.
//
// The fast path's bounds (Bounded.h) hold for IEEE arithmetic in the default
// floating-point environment and for the operations as written. A build that
// breaks the first stops here; one that fuses a*b + c, which sets no macro, is
// found when the process first asks; the environment is read on every ask.
#pragma once

#ifdef __FAST_MATH__
#error "built with -ffast-math: the exact path's digits and the fast path's bounds need IEEE arithmetic"
#endif

#include <optional>
#include <string>

#include "geodesy/DatumChain.h"
#include "geodesy/Faults.h"
#include "geodesy/FastDatumChain.h"
#include "geodesy/FastPlaneSeries.h"

namespace geodesy {

// Whether the fast path is used, and when not, why.
enum class FastPathState {
  On,
  ExactAsked,          // PEREVOD_EXACT is set
  LibraryUnknown,      // the C library's error figures are not kept for its release
  Contracted,          // the build fuses a*b + c into one rounding
  DiffersFromExact,    // the fast path's check against the exact one failed
  OtherEnvironment,    // the calling thread's floating-point environment is not the default
};

// "on", or "off: " and the reason.
std::string FastPathText(FastPathState state);

// The fast path's functions, checked against the exact path's by
// DecideFastPath; the real ones but in tests.
struct FastFunctionsChecked {
  std::optional<BoundedPoint> (*wgsToSk42)(const BoundedPoint&, ElementSource&) = FastWgsToSk42;
  std::optional<BoundedPoint> (*sk42ToWgs)(const BoundedPoint&, ElementSource&) = FastSk42ToWgs;
  std::optional<BoundedPlanePoint> (*planeForward)(Bounded, Bounded) = FastGaussKrugerForward;
  std::optional<BoundedPlaneLatLon> (*planeInverse)(long double, long double, long double) =
      FastGaussKrugerInverse;
};

// The process's state, given the value of PEREVOD_EXACT (null: unset): the
// switch (set to anything but "" or "0" asks for the exact path), the C
// library, the contraction check, then each fast function against its exact
// one on fixed points, in the default floating-point environment: a decided
// value must be the exact one, a pair of doubles must hold it.
FastPathState DecideFastPath(const char* exactAsked, const FastFunctionsChecked& functions = {});

// DecideFastPath of this process, made once, on the first ask from any thread.
FastPathState ProcessFastPathState();

// Whether the calling thread's floating-point environment is the one the
// bounds assume: round to nearest in both the SSE unit and the x87 one, 64-bit
// x87 precision, neither flush-to-zero nor denormals-are-zero, and no fault
// flag up. A few cycles: the control and status words of both units.
inline bool EnvironmentFitsFastPath() {
  unsigned short x87;
  unsigned int sse;
  asm volatile("fnstcw %0" : "=m"(x87));
  asm volatile("stmxcsr %0" : "=m"(sse));
  // x87: precision control 11 (64 bits), rounding control 00 (to nearest).
  constexpr unsigned kX87Precision = 0x0300, kX87Rounding = 0x0c00;
  // SSE: denormals-are-zero, rounding control 00 (to nearest), flush-to-zero.
  constexpr unsigned kSseDenormalsAreZero = 0x0040, kSseRounding = 0x6000, kSseFlushToZero = 0x8000;
  return (x87 & (kX87Precision | kX87Rounding)) == kX87Precision &&
         (sse & (kSseDenormalsAreZero | kSseRounding | kSseFlushToZero)) == 0 && !FaultFlagsUp();
}

// The state for the calling thread now: the process's, and then its environment.
inline FastPathState FastPathStateNow() {
  const FastPathState process = ProcessFastPathState();
  if (process != FastPathState::On) return process;
  return EnvironmentFitsFastPath() ? FastPathState::On : FastPathState::OtherEnvironment;
}

// The decision for what the caller converts next on this thread (a row, an
// array's elements), made when it is constructed: start the computation (from
// clear flags) first. Each conversion then goes through it.
class FastOrExact {
 public:
  FastOrExact() : fast_(EnvironmentFitsFastPath() && ProcessFastPathState() == FastPathState::On) {}

  bool Fast() const { return fast_; }

  // fast()'s result where it has one, exact()'s otherwise: fast() returns an
  // optional of exact()'s result, empty where the fast path does not decide it.
  template <class Fast, class Exact>
  auto operator()(Fast&& fast, Exact&& exact) const -> decltype(exact()) {
    if (fast_)
      if (auto decided = fast()) return *std::move(decided);
    return exact();
  }

 private:
  bool fast_;
};

}  // namespace geodesy
