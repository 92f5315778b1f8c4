/*
 * Keeps one status indicator of a frame. Begin closes any earlier one and starts a new one, Row
 * moves it on as the batch advances, and End or Drop lets it go. While none is held, Row and End
 * return at once, so a batch without a bar needs no special case.
 */
#include "platform/libreoffice/BatchProgress.h"

#include <string_view>

#include <com/sun/star/task/XStatusIndicatorFactory.hpp>

#include "platform/libreoffice/OfficeText.h"

namespace platform::libreoffice {

namespace uno = css::uno;

namespace {
constexpr std::chrono::milliseconds kUpdateInterval{250};
}

void BatchProgress::Begin(const uno::Reference<css::frame::XFrame>& frame, std::int32_t rows) {
  End();
  // With fewer than two rows no bar is started.
  if (rows < 2) return;
  uno::Reference<css::task::XStatusIndicatorFactory> factory(frame, uno::UNO_QUERY);
  if (!factory.is()) return;
  indicator_ = factory->createStatusIndicator();
  if (!indicator_.is()) return;
  static constexpr std::string_view kTitle = "Перевод координат";
  indicator_->start(FromUtf8(kTitle), rows);
  row_ = 0;
  shown_ = std::chrono::steady_clock::now();
}

void BatchProgress::Row(std::int32_t row) {
  if (!indicator_.is() || row == row_) return;
  row_ = row;
  auto now = std::chrono::steady_clock::now();
  if (now - shown_ >= kUpdateInterval) {
    // The row just begun isn't finished: at row 5 the bar shows 4.
    indicator_->setValue(row - 1);
    shown_ = now;
  }
}

void BatchProgress::End() {
  if (!indicator_.is()) return;
  uno::Reference<css::task::XStatusIndicator> indicator = std::move(indicator_);
  indicator->end();
}

void BatchProgress::Drop() { indicator_.clear(); }

}  // namespace platform::libreoffice
