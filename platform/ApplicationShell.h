// The application object: creates the forms, runs the message loop and, when
// the main form closes, releases outside connections before the forms go. It
// owns the error box that the forms, and the releases, report failures in.
// Qt's own texts follow a Russian locale (QtTranslations.h).
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QApplication>
#include <QWidget>

#include "platform/ErrorBox.h"

namespace platform {

class Application {
 public:
  Application(int& argc, char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Creates a hidden form owned by the application; the first one is the main form.
  template <class Form, class... Args>
  Form& CreateForm(Args&&... args) {
    auto form = std::make_unique<Form>(std::forward<Args>(args)...);
    Form& created = *form;
    Adopt(std::move(form));
    return created;
  }

  // The error box of failed commands, to hand to the forms; it outlives them.
  ErrorBox& Errors() { return errorBox_; }

  // Runs when the main form closes, before any form is destroyed, in the order
  // registered: the place to release a connection to another application. A
  // release that fails is shown in the error box, and the next one still runs.
  void AtShutdown(std::function<void()> release);

  // Shows the main form centred on the screen and runs the message loop. The
  // loop ends when no visible window is left: hidden forms do not count, and
  // the main form closing destroys every form.
  int Run();

 private:
  class MainFormWatcher;

  void Adopt(std::unique_ptr<QWidget> form);
  void Shutdown();
  void DestroyForms();

  QApplication qt_;
  ModalErrorBox errorBox_;
  std::vector<std::unique_ptr<QWidget>> forms_;
  std::vector<std::function<void()>> releases_;
  std::unique_ptr<MainFormWatcher> watcher_;
  bool shutDown_ = false;
};

}  // namespace platform
