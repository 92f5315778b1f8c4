// The look every form shares: the button-face background and the form font,
// which every control inherits.
#pragma once

class QWidget;

void ApplyFormStyle(QWidget& form);
