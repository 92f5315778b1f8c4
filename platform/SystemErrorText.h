// The reason of a failed system call as the built-in sheet tells it, in
// Russian like the rest of its window, whatever the user's locale.
#pragma once

#include <QString>

namespace platform {

// The reason for `error` (an errno value) in Russian for the failures a file
// meets; other values in the C library's words.
QString SystemErrorText(int error);

}  // namespace platform
