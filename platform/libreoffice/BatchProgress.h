// Shows how far a batch command has got in the office's status bar.
//
// A batch takes the selection's row count, then reads and writes the rows in
// order; this follows those calls. The bar is updated at most a few times a
// second and ends after the last write of the last row (the column a row ends
// with is learnt from the row before), at the first empty cell read (which
// ends every batch), on an error, or when the next batch starts.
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
  void Cell(std::int32_t row, std::int32_t column, bool write);
  void End();
  // Forgets the bar without a call, once the office is unreachable.
  void Drop();

 private:
  css::uno::Reference<css::task::XStatusIndicator> indicator_;
  std::int32_t rows_ = 0;
  std::int32_t row_ = 0;
  std::int32_t lastWrite_ = 0;
  std::int32_t rowEnd_ = 0;
  std::chrono::steady_clock::time_point shown_;
};

}  // namespace platform::libreoffice
