// The command line of perevod-cli.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cli/BatchRun.h"

namespace cli {

// A command line that cannot be run; what() says what is wrong with it.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Options {
  BatchOptions batch;
  // Empty for standard input and output.
  std::string input;
  std::string output;
  // The sheet of a spreadsheet file; empty for the first.
  std::string sheet;
};

enum class Request { Run, Help, Version };

struct CommandLine {
  Request request = Request::Run;
  Options options;
};

// The program's arguments, as main has them; options may come before or after
// the conversion, and "--" ends them. Throws UsageError.
CommandLine ParseCommandLine(int argc, char* argv[]);

std::string HelpText();

}  // namespace cli
