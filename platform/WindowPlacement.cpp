#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMetaObject>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

QMargins FrameMarginsOf(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}

// The frame's top-left corner that centres a frame of `size` on the screen.
QPoint CentredFramePosition(const QScreen& screen, QSize size) {
  const QRect area = screen.geometry();
  return {area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2};
}

// Places the window again once the window manager has framed it: until then
// a move places the client area, not the frame, even when the margins were
// known from another window. The manager may still be settling the window
// when the first request arrives, so the frame as the window system reports
// it is checked at each exposure, move and resize until it sits centred,
// for a short while after the window is first shown.
class CentreWhenFramed : public QObject {
 public:
  CentreWhenFramed(QWidget& window, std::optional<QSize> outer)
      : QObject(window.windowHandle()), window_(window), outer_(outer) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::Expose || type == QEvent::Move || type == QEvent::Resize)
      QMetaObject::invokeMethod(this, [this] { Check(); }, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
  }

 private:
  static constexpr qint64 SettlingMs = 2000;

  void Check() {
    QWindow* handle = window_.windowHandle();
    if (!handle->isExposed()) return;
    if (!shownFor_.isValid()) shownFor_.start();
    if (shownFor_.elapsed() > SettlingMs) {
      deleteLater();
      return;
    }
    if (FrameMarginsOf(window_).isNull() || !window_.screen()) return;
    const QRect frame = handle->frameGeometry();
    if (outer_ && frame.size() != *outer_) {
      ResizeOuter(window_, *outer_);
      return;
    }
    const QPoint centred = CentredFramePosition(*window_.screen(), frame.size());
    if (frame.topLeft() != centred) {
      CentreOnScreen(window_);
      return;
    }
    deleteLater();
  }

  QWidget& window_;
  std::optional<QSize> outer_;
  QElapsedTimer shownFor_;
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
  const QMargins m = ExpectedFrameMargins(window);  // creates the platform window first
  const QMargins own = FrameMarginsOf(window);
  const QSize outer(window.width() + m.left() + m.right(), window.height() + m.top() + m.bottom());
  const QPoint frame = CentredFramePosition(*screen, outer);
  // A framed window is moved by its frame's corner. Until the manager frames
  // it, a move places the client area, which the manager keeps in place as
  // it adds the frame around it.
  window.move(own.isNull() ? frame + QPoint(m.left(), m.top()) : frame);
}

void PlaceCentred(QWidget& window, std::optional<QSize> outer) {
  if (outer) ResizeOuter(window, *outer);
  CentreOnScreen(window);
  QWindow* handle = window.windowHandle();
  if (handle) handle->installEventFilter(new CentreWhenFramed(window, outer));
}

}  // namespace platform
