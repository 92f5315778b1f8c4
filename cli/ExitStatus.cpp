/*
 * Each function prints its message and returns the matching status, so a caller can report and
 * return in one statement.
 */
#include "cli/ExitStatus.h"

#include <cstdio>

namespace cli {

int Refuse(const std::string& why) {
  std::fprintf(stderr, "perevod-cli: %s\nTry 'perevod-cli --help'.\n", why.c_str());
  return kExitUsage;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "perevod-cli: %s\n", why.c_str());
  return kExitFailure;
}

}  // namespace cli
