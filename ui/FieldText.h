// Field text as the window system's edit control keeps it: without a length
// limit, and shown from its start, not scrolled to its end.
#pragma once

#include <limits>

#include <QLineEdit>
#include <QString>

// QLineEdit would silently cut typed or pasted text at 32767 characters.
inline void RemoveLengthLimit(QLineEdit& field) { field.setMaxLength(std::numeric_limits<int>::max()); }

inline void SetFieldText(QLineEdit& field, const QString& text) {
  field.setText(text);
  field.setCursorPosition(0);
}
