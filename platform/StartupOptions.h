// What the window program does with its command line before any window
// exists: --help and --version, and the check for a display.
#pragma once

#include <optional>
#include <ostream>

namespace platform {

// The exit status when the program ends here: after --help or --version (0),
// or without a display to open the windows on (1, with one line on err).
// Empty when the windows are to be shown; every other argument is Qt's.
// The environment is read through getenv.
std::optional<int> HandleStartupOptions(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace platform
