#include "platform/ApplicationShell.h"

#include <QEvent>
#include <QMetaObject>

#include "platform/HandlerGuard.h"
#include "platform/QtTranslations.h"
#include "platform/WindowPlacement.h"

namespace platform {

// Starts the shutdown when the main form is closed (close box, system menu,
// Alt+F4 or close()). The forms never refuse to close.
class Application::MainFormWatcher : public QObject {
 public:
  explicit MainFormWatcher(Application& app) : app_(app) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close) app_.Shutdown();
    return QObject::eventFilter(watched, event);
  }

 private:
  Application& app_;
};

Application::Application(int& argc, char** argv)
    : qt_(argc, argv), watcher_(std::make_unique<MainFormWatcher>(*this)) {
  InstallQtTranslations(qt_);
}

Application::~Application() {
  Shutdown();
  DestroyForms();
}

void Application::Adopt(std::unique_ptr<QWidget> form) {
  if (forms_.empty()) form->installEventFilter(watcher_.get());
  forms_.push_back(std::move(form));
}

void Application::AtShutdown(std::function<void()> release) {
  releases_.push_back(std::move(release));
}

int Application::Run() {
  if (!forms_.empty()) {
    QWidget& main = *forms_.front();
    PlaceCentred(main);
    main.show();
  }
  const int code = QApplication::exec();
  Shutdown();
  DestroyForms();
  return code;
}

void Application::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  for (const auto& release : releases_) RunGuarded(errorBox_, release);
  for (std::size_t i = 1; i < forms_.size(); ++i) forms_[i]->close();
  // The main form is still inside its close event: destroy the forms once it is done.
  QMetaObject::invokeMethod(&qt_, [this] { DestroyForms(); }, Qt::QueuedConnection);
}

void Application::DestroyForms() {
  while (!forms_.empty()) forms_.pop_back();
}

}  // namespace platform
