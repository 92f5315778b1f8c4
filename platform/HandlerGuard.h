// Every command handler runs through this guard, so that no exception ever
// crosses the Qt event loop: what escapes is shown in the error box.
#pragma once

#include <functional>

namespace platform {

void RunGuarded(const std::function<void()>& handler);

}  // namespace platform
