// What a screen reader finds in a form: only the controls a user can see.
#pragma once

class QWidget;

// Hidden controls of `form` stay out of its accessible tree, so they can be
// neither found nor pressed through the accessibility interface.
void ShowOnlyVisibleControlsToAssistiveTools(QWidget& form);
