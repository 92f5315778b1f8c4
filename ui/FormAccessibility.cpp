#include "ui/FormAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialog>
#include <QList>
#include <QWidget>

namespace {

const char* const VisibleChildrenOnly = "perevodVisibleChildrenOnly";

// A form's accessible node listing only its shown child controls.
class VisibleChildrenAccessible : public QAccessibleWidget {
 public:
  explicit VisibleChildrenAccessible(QWidget* form)
      : QAccessibleWidget(form, qobject_cast<QDialog*>(form) ? QAccessible::Dialog : QAccessible::Client) {}

  int childCount() const override { return static_cast<int>(Children().size()); }

  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> children = Children();
    if (index < 0 || index >= children.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(children[index]);
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    return static_cast<int>(Children().indexOf(qobject_cast<QWidget*>(child->object())));
  }

 private:
  QList<QWidget*> Children() const {
    QList<QWidget*> shown;
    for (QObject* object : widget()->children()) {
      auto* child = qobject_cast<QWidget*>(object);
      if (child && !child->isWindow() && !child->isHidden()) shown.push_back(child);
    }
    return shown;
  }
};

QAccessibleInterface* FormAccessibleFactory(const QString&, QObject* object) {
  auto* form = qobject_cast<QWidget*>(object);
  if (!form || !form->property(VisibleChildrenOnly).toBool()) return nullptr;
  return new VisibleChildrenAccessible(form);
}

}  // namespace

void ShowOnlyVisibleControlsToAssistiveTools(QWidget& form) {
  // Qt keeps its factories for the whole process; ours is registered once.
  static const bool registered = (QAccessible::installFactory(FormAccessibleFactory), true);
  (void)registered;
  form.setProperty(VisibleChildrenOnly, true);
}
