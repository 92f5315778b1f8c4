// Sizing and centring top-level windows by their outer (frame) rectangle.
#pragma once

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

}  // namespace platform
