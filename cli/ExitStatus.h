// perevod-cli's exit statuses, and the two ways a run ends with a message.
#pragma once

#include <string>

namespace cli {

inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// "perevod-cli: WHY" and the hint to --help on standard error; returns kExitUsage.
int Refuse(const std::string& why);
// "perevod-cli: WHY" on standard error; returns kExitFailure.
int Fail(const std::string& why);

}  // namespace cli
