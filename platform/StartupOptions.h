// What the window program does with its command line before any window
// exists: --help and --version, the check for a display, and the refusal of
// what neither it nor Qt knows.
#pragma once

#include <optional>
#include <ostream>

namespace platform {

// The exit status when the program ends here: after --help or --version (0,
// or 1 with the reason on err when out cannot take the text), after a usage
// error (2: an argument beside --help or --version that is not Qt's, or a Qt
// option given last without its value), or without a display to open the
// windows on (1, with one line on err). Empty when the windows are to be
// shown; every other argument is Qt's or refused by RefuseLeftoverArguments.
// The environment is read through getenv.
std::optional<int> HandleStartupOptions(int argc, char** argv, std::ostream& out, std::ostream& err);

// For the arguments Qt has left after taking its own options out of argv:
// the first of them, if any, refused on err with the exit status 2, in the
// words perevod-cli uses for what it does not know.
std::optional<int> RefuseLeftoverArguments(int argc, char** argv, std::ostream& err);

}  // namespace platform
