#include "geodesy/Faults.h"

#include <cfenv>
#include <cmath>

namespace geodesy {

namespace {
// Appended to a string, not a literal prefixed to one: GCC 12 at -O3 reports
// the prefix's copy as overlapping (-Wrestrict), which it cannot be.
std::string NotANumberMessage(std::string_view text) {
  std::string message = "'";
  message.append(text).append("' is not a valid floating point value");
  return message;
}
}  // namespace

NotANumber::NotANumber(std::string_view text) : Error(NotANumberMessage(text)), text_(text) {}

namespace {
constexpr int kFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
}

// Clearing rewrites the whole x87 environment, which costs far more than
// looking; the flags are almost never set, so look first.
static_assert(FE_INVALID == 0x01 && FE_DIVBYZERO == 0x04 && FE_OVERFLOW == 0x08,
              "FaultFlagsUp reads the x87 status word's and MXCSR's own bits");
void ClearFaults() {
  if (FaultFlagsUp()) std::feclearexcept(kFaultFlags);
}

void fault_check::RaiseFaults() {
  const int raised = std::fetestexcept(kFaultFlags);
  if (raised == 0) return;
  // Reported once: a flag left up would name this fault again in a later command.
  std::feclearexcept(kFaultFlags);
  // An infinity from a division by zero is what usually turns into an invalid
  // operation later, so the division is the fault to report.
  if (raised & FE_DIVBYZERO) throw FloatingPointDivisionByZero();
  if (raised & FE_OVERFLOW) throw FloatingPointOverflow();
  throw InvalidFloatingPointOperation();
}

void fault_check::RaiseRoundingFault(long double v) {
  if (std::isfinite(v)) {
    // The rounding itself raised the overflow flag; reported here, and once.
    std::feclearexcept(kFaultFlags);
    throw FloatingPointOverflow();
  }
  // An infinity or NaN formed earlier: the fault that made it, if its flag is
  // still up; otherwise the value came in from outside the computation.
  fault_check::RaiseFaults();
  if (std::isnan(v)) throw InvalidFloatingPointOperation();
  throw FloatingPointOverflow();
}

}  // namespace geodesy
