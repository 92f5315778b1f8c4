// Shows how far a batch command has got in the office's status bar: started
// with the batch's row count, moved on as rows are read (at most a few times
// a second), ended when the batch ends, on success or failure.
#pragma once

#include <chrono>
#include <cstdint>

#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/task/XStatusIndicator.hpp>

namespace platform::libreoffice {

class BatchProgress {
 public:
  // Calls into the office; the caller runs them under its watchdog.
  void Begin(const css::uno::Reference<css::frame::XFrame>& frame, std::int32_t rows);
  void Row(std::int32_t row);
  void End();
  // Forgets the bar without a call, once the office is unreachable.
  void Drop();

 private:
  css::uno::Reference<css::task::XStatusIndicator> indicator_;
  std::int32_t row_ = 0;
  std::chrono::steady_clock::time_point shown_;
};

}  // namespace platform::libreoffice
