// Setting a field's text the way the window system's edit control does: the
// text is shown from its start, not scrolled to its end.
#pragma once

#include <QLineEdit>
#include <QString>

inline void SetFieldText(QLineEdit& field, const QString& text) {
  field.setText(text);
  field.setCursorPosition(0);
}
