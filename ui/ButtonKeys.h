// Keyboard activation of push buttons as on the desktop the windows come
// from: Enter (either key) clicks the focused button, as Space does.
#pragma once

class QWidget;

// Enter pressed while a push button of `form` has the focus clicks it. Enter
// in an edit field still does nothing.
void ClickFocusedButtonOnEnter(QWidget& form);
