/*
 * Calls the handler and turns whatever it throws into an error box, reading what() as UTF-8.
 */
#include "platform/HandlerGuard.h"

#include <exception>

#include <QString>

namespace platform {

void RunGuarded(ErrorBox& errorBox, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    errorBox.Show(QString::fromUtf8(e.what()));
  } catch (...) {
    errorBox.Show(QStringLiteral("Unknown error"));
  }
}

}  // namespace platform
