// Sizing and placing top-level windows by their outer (frame) rectangle.
#pragma once

#include <optional>

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace platform {

// The window's own frame margins as far as the window system knows them
// (an X11 window manager frames a window only once it is shown); otherwise
// those of another framed top-level window, or none at all.
QMargins ExpectedFrameMargins(QWidget& window);

// Sizes the client area so that the frame measures `outer`.
void ResizeOuter(QWidget& window, QSize outer);

// Moves the window so that its frame's top-left corner is at `corner`.
void MoveFrameTo(QWidget& window, QPoint corner);

// Moves the window so that its frame is centred on its screen.
void CentreOnScreen(QWidget& window);

// Call before showing: sizes the window to `outer` (when given) and centres
// it by the frame it is expected to get, and once more as soon as it is
// shown with a frame of other margins, so the real frame ends up centred.
void PlaceCentred(QWidget& window, std::optional<QSize> outer = std::nullopt);

// A frame rectangle inside `area` that covers none of `keepClear`: left or
// right of it or above or below it, in whichever of those strips gives the
// largest frame of at most `outer`, shrunk to the strip but not below
// `minimum`; the `cascade`-th further window sits a step down and to the
// right where the strip allows. None when no strip holds `minimum`.
std::optional<QRect> FrameBeside(const QRect& keepClear, QSize outer, QSize minimum,
                                 const QRect& area, int cascade = 0);

// Call before showing: sizes and moves the window so that its frame is
// `frame`, and once more as soon as it is shown with a frame of other margins.
void PlaceFrame(QWidget& window, const QRect& frame);

}  // namespace platform
