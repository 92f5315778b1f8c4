// The error box that reports a failed command: its caption and text rules, and
// the box as an object the application owns and hands to its forms.
#pragma once

#include <QString>

namespace platform {

// The program file's name without directory and without anything from its
// first "." on, every character after the first in lower case.
QString ErrorBoxCaption(const QString& programFilePath);

// The message, with a full stop appended when its last character sorts above ".".
QString ErrorBoxText(const QString& message);

// Where the error boxes of failed commands go: on the screen (ModalErrorBox),
// or, in a test, to a recorder of what would have been shown.
class ErrorBox {
 public:
  ErrorBox() = default;
  virtual ~ErrorBox() = default;
  ErrorBox(const ErrorBox&) = delete;
  ErrorBox& operator=(const ErrorBox&) = delete;

  // Shows the message with the caption of this program's file and the text
  // ErrorBoxText gives it.
  void Show(const QString& message);

 private:
  virtual void Present(const QString& caption, const QString& text) = 0;
};

// The modal message box over the active window: stop icon, one OK button.
class ModalErrorBox final : public ErrorBox {
 private:
  void Present(const QString& caption, const QString& text) override;
};

}  // namespace platform
