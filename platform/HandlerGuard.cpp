#include "platform/HandlerGuard.h"

#include <exception>

#include <QString>

#include "platform/ErrorBox.h"

namespace platform {

void RunGuarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ShowError(QString::fromUtf8(e.what()));
  } catch (...) {
    ShowError(QStringLiteral("Unknown error"));
  }
}

}  // namespace platform
