// The error box that reports a failed command, and the sink tests put in its place.
#pragma once

#include <functional>

#include <QString>

namespace platform {

// The program file's name without directory and without anything from its
// first "." on, every character after the first in lower case.
QString ErrorBoxCaption(const QString& programFilePath);

// The message, with a full stop appended when its last character sorts above ".".
QString ErrorBoxText(const QString& message);

// Receives the caption and the text of every error box instead of the screen.
using ErrorSink = std::function<void(const QString& caption, const QString& text)>;

// Replaces the sink; an empty sink restores the modal message box. Returns the previous one.
ErrorSink SetErrorSink(ErrorSink sink);

// Shows the message in the error box (stop icon, one OK button), or hands it to the sink.
void ShowError(const QString& message);

}  // namespace platform
