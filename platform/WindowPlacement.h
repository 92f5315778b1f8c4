// Sizing and centring top-level windows by their outer (frame) rectangle.
#pragma once

#include <QMargins>
#include <QSize>

class QWidget;

namespace platform {

// The window's own frame margins once the window system has framed it;
// before that those of another framed top-level window, or none at all.
QMargins ExpectedFrameMargins(const QWidget& window);

// Sizes the client area so that the frame measures `outer`.
void ResizeOuter(QWidget& window, QSize outer);

// Moves the window so that its frame is centred on its screen.
void CentreOnScreen(QWidget& window);

}  // namespace platform
