#include "ui/ButtonKeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace {

// A focused button without a default role ignores Enter, which then reaches
// its form; the form clicks the button instead of treating the key itself.
class EnterClicksFocusedButton : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    auto* form = qobject_cast<QWidget*>(watched);
    auto* button = form ? qobject_cast<QPushButton*>(form->focusWidget()) : nullptr;
    if (!button) return false;
    button->click();
    return true;
  }
};

}  // namespace

void ClickFocusedButtonOnEnter(QWidget& form) {
  form.installEventFilter(new EnterClicksFocusedButton(&form));
}
