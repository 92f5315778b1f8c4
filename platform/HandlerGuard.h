// Every command handler runs through this guard, so that no exception ever
// crosses the Qt event loop: what escapes is shown in the error box given.
#pragma once

#include <functional>

#include "platform/ErrorBox.h"

namespace platform {

void RunGuarded(ErrorBox& errorBox, const std::function<void()>& handler);

}  // namespace platform
