// Sizing and centring top-level windows by their outer (frame) rectangle.
#pragma once

#include <optional>

#include <QMargins>
#include <QSize>

class QWidget;

namespace platform {

// The window's own frame margins as far as the window system knows them
// (an X11 window manager frames a window only once it is shown); otherwise
// those of another framed top-level window, or none at all.
QMargins ExpectedFrameMargins(QWidget& window);

// Sizes the client area so that the frame measures `outer`.
void ResizeOuter(QWidget& window, QSize outer);

// Moves the window so that its frame is centred on its screen.
void CentreOnScreen(QWidget& window);

// Call before showing: sizes the window to `outer` (when given) and centres
// it by the frame it is expected to get, and once more as soon as it is
// shown with a frame of other margins, so the real frame ends up centred.
void PlaceCentred(QWidget& window, std::optional<QSize> outer = std::nullopt);

}  // namespace platform
