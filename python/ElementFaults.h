// Conversions over many elements on several threads, and the core's errors
// recorded with the index of the element that raised them.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "geodesy/Faults.h"

namespace pyperevod {

// Other: an error of the core that is none of the arithmetic faults, such as a
// plane point outside its zone (sheet/PlaneLimits.h).
enum class FaultKind { NotANumber, Overflow, InvalidOperation, DivisionByZero, Other };

struct ElementFault {
  std::size_t index;
  FaultKind kind;
  std::string message;   // the core's message
  std::string text;      // the text that is not a number
  std::string argument;  // the argument the text came from
};

// A text that is not a number, with the name of the argument that held it.
class BadCell : public geodesy::NotANumber {
 public:
  BadCell(std::string argument, std::string_view text)
      : NotANumber(text), argument_(std::move(argument)) {}
  const std::string& argument() const { return argument_; }

 private:
  std::string argument_;
};

// Calls convert(i) for every i below n, each from clear fault flags, in
// contiguous slices on up to `threads` threads (the calling one included);
// small counts stay on one.
// A core error from convert(i) calls failed(i) and goes on when keepGoing;
// otherwise the work stops there. Returns the fault of the lowest index.
// Any other exception is rethrown on the calling thread.
std::optional<ElementFault> ForEachElement(std::size_t n, unsigned threads, bool keepGoing,
                                           const std::function<void(std::size_t)>& convert,
                                           const std::function<void(std::size_t)>& failed);

}  // namespace pyperevod
