#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

QMargins FrameMarginsOf(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}

// Places the window again at its first exposure, once the window manager has
// framed it: until then a move places the client area, not the frame, even
// when the margins were known from another window.
class ReplaceWhenFramed : public QObject {
 public:
  ReplaceWhenFramed(QWidget& window, std::optional<QSize> outer)
      : QObject(window.windowHandle()), window_(window), outer_(outer) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && window_.windowHandle()->isExposed()) {
      if (!FrameMarginsOf(window_).isNull()) {
        if (outer_) ResizeOuter(window_, *outer_);
        CentreOnScreen(window_);
      }
      deleteLater();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget& window_;
  std::optional<QSize> outer_;
};

}  // namespace

QMargins ExpectedFrameMargins(QWidget& window) {
  window.winId();  // creates the platform window, which knows the frame if anything does
  const QMargins own = FrameMarginsOf(window);
  if (!own.isNull()) return own;
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == &window || !other->isVisible()) continue;
    const QMargins margins = FrameMarginsOf(*other);
    if (!margins.isNull()) return margins;
  }
  return {};
}

void ResizeOuter(QWidget& window, QSize outer) {
  const QMargins m = ExpectedFrameMargins(window);
  window.resize(outer.width() - m.left() - m.right(), outer.height() - m.top() - m.bottom());
}

void CentreOnScreen(QWidget& window) {
  const QScreen* screen = window.screen();
  if (!screen) return;
  const QMargins m = ExpectedFrameMargins(window);
  const QRect area = screen->geometry();
  const int outerWidth = window.width() + m.left() + m.right();
  const int outerHeight = window.height() + m.top() + m.bottom();
  // QWidget::move places a top-level window by the top-left corner of its frame.
  window.move(area.x() + (area.width() - outerWidth) / 2,
              area.y() + (area.height() - outerHeight) / 2);
}

void PlaceCentred(QWidget& window, std::optional<QSize> outer) {
  if (outer) ResizeOuter(window, *outer);
  CentreOnScreen(window);
  QWindow* handle = window.windowHandle();
  if (handle) handle->installEventFilter(new ReplaceWhenFramed(window, outer));
}

}  // namespace platform
