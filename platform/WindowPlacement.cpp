#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMetaObject>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <functional>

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
// it is checked at each exposure, move and resize until it sits where
// `corner` puts a frame of its size, for a short while after the window is
// first shown.
class PlaceWhenFramed : public QObject {
 public:
  using Corner = std::function<QPoint(QSize frame)>;
  PlaceWhenFramed(QWidget& window, std::optional<QSize> outer, Corner corner)
      : QObject(window.windowHandle()), window_(window), outer_(outer), corner_(std::move(corner)) {}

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
    const QPoint corner = corner_(frame.size());
    if (frame.topLeft() != corner) {
      MoveFrameTo(window_, corner);
      return;
    }
    deleteLater();
  }

  QWidget& window_;
  std::optional<QSize> outer_;
  Corner corner_;
  QElapsedTimer shownFor_;
};

QSize OuterSize(QWidget& window) {
  const QMargins m = ExpectedFrameMargins(window);
  return {window.width() + m.left() + m.right(), window.height() + m.top() + m.bottom()};
}

void Watch(QWidget& window, std::optional<QSize> outer, PlaceWhenFramed::Corner corner) {
  QWindow* handle = window.windowHandle();
  if (handle) handle->installEventFilter(new PlaceWhenFramed(window, outer, std::move(corner)));
}

// The strips of `area` left, right, above and below `keepClear`.
std::array<QRect, 4> StripsAround(const QRect& keepClear, const QRect& area) {
  return {QRect(QPoint(area.left(), area.top()), QPoint(keepClear.left() - 1, area.bottom())),
          QRect(QPoint(keepClear.right() + 1, area.top()), area.bottomRight()),
          QRect(area.topLeft(), QPoint(area.right(), keepClear.top() - 1)),
          QRect(QPoint(area.left(), keepClear.bottom() + 1), area.bottomRight())};
}

int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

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

void MoveFrameTo(QWidget& window, QPoint corner) {
  const QMargins m = ExpectedFrameMargins(window);  // creates the platform window first
  const QMargins own = FrameMarginsOf(window);
  // A framed window is moved by its frame's corner. Until the manager frames
  // it, a move places the client area, which the manager keeps in place as
  // it adds the frame around it.
  window.move(own.isNull() ? corner + QPoint(m.left(), m.top()) : corner);
}

void CentreOnScreen(QWidget& window) {
  const QScreen* screen = window.screen();
  if (!screen) return;
  MoveFrameTo(window, CentredFramePosition(*screen, OuterSize(window)));
}

void PlaceCentred(QWidget& window, std::optional<QSize> outer) {
  if (outer) ResizeOuter(window, *outer);
  CentreOnScreen(window);
  Watch(window, outer, [&window](QSize frame) {
    return CentredFramePosition(*window.screen(), frame);
  });
}

std::optional<QRect> FrameBeside(const QRect& keepClear, QSize outer, QSize minimum,
                                 const QRect& area, int cascade) {
  std::optional<QRect> best;
  std::optional<QRect> bestStrip;
  for (const QRect& strip : StripsAround(keepClear, area)) {
    const QSize size = outer.boundedTo(strip.size());
    if (strip.isEmpty() || size.width() < minimum.width() || size.height() < minimum.height())
      continue;
    if (best && best->width() * best->height() >= size.width() * size.height()) continue;
    // Against the kept-clear rectangle, level with it or centred on it where the strip allows.
    QPoint corner;
    if (strip.height() == area.height()) {  // left or right
      corner = {strip.left() == area.left() ? strip.right() + 1 - size.width() : strip.left(),
                Clamp(keepClear.top(), strip.top(), strip.bottom() + 1 - size.height())};
    } else {  // above or below
      corner = {Clamp(keepClear.left() + (keepClear.width() - size.width()) / 2, strip.left(),
                      strip.right() + 1 - size.width()),
                strip.top() == area.top() ? strip.bottom() + 1 - size.height() : strip.top()};
    }
    best = QRect(corner, size);
    bestStrip = strip;
  }
  if (!best) return std::nullopt;
  // Each further window a step down and to the right, shrinking within the strip.
  constexpr int kStep = 32;
  for (int n = cascade; n > 0; --n) {
    const QRect shifted = best->translated(n * kStep, n * kStep).intersected(*bestStrip);
    if (shifted.width() >= minimum.width() && shifted.height() >= minimum.height()) return shifted;
  }
  return best;
}

void PlaceFrame(QWidget& window, const QRect& frame) {
  ResizeOuter(window, frame.size());
  MoveFrameTo(window, frame.topLeft());
  const QPoint corner = frame.topLeft();
  Watch(window, frame.size(), [corner](QSize) { return corner; });
}

}  // namespace platform
