#include "platform/libreoffice/BatchProgress.h"

#include <com/sun/star/task/XStatusIndicatorFactory.hpp>

namespace platform::libreoffice {

using rtl::OUString;

namespace uno = css::uno;

namespace {
constexpr std::chrono::milliseconds kUpdateInterval{250};
}

void BatchProgress::Begin(const uno::Reference<css::frame::XFrame>& frame, std::int32_t rows) {
  End();
  if (rows < 2) return;
  uno::Reference<css::task::XStatusIndicatorFactory> factory(frame, uno::UNO_QUERY);
  if (!factory.is()) return;
  indicator_ = factory->createStatusIndicator();
  if (!indicator_.is()) return;
  static constexpr std::string_view kTitle = "Перевод координат";
  indicator_->start(OUString(kTitle.data(), kTitle.size(), RTL_TEXTENCODING_UTF8), rows);
  rows_ = rows;
  row_ = 0;
  lastWrite_ = 0;
  rowEnd_ = 0;
  shown_ = std::chrono::steady_clock::now();
}

void BatchProgress::Cell(std::int32_t row, std::int32_t column, bool write) {
  if (!indicator_.is()) return;
  if (row != row_) {
    if (row == row_ + 1) rowEnd_ = lastWrite_;
    row_ = row;
    auto now = std::chrono::steady_clock::now();
    if (now - shown_ >= kUpdateInterval) {
      indicator_->setValue(row - 1);
      shown_ = now;
    }
  }
  if (write) {
    lastWrite_ = column;
    if (row == rows_ && column == rowEnd_) End();
  }
}

void BatchProgress::End() {
  if (!indicator_.is()) return;
  uno::Reference<css::task::XStatusIndicator> indicator = std::move(indicator_);
  indicator->end();
}

void BatchProgress::Drop() { indicator_.clear(); }

}  // namespace platform::libreoffice
