// A perevod-cli command line given as one text, split at spaces and parsed as
// the program parses its arguments; throws cli::UsageError as it does.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "cli/Options.h"

namespace test_support {

inline cli::BatchOptions ParseCliArguments(const std::string& arguments) {
  std::vector<std::string> words{"perevod-cli"};
  for (std::size_t start = 0; start < arguments.size();) {
    const std::size_t end = std::min(arguments.find(' ', start), arguments.size());
    words.push_back(arguments.substr(start, end - start));
    start = end + 1;
  }
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  return cli::ParseCommandLine(static_cast<int>(argv.size()), argv.data()).options.batch;
}

}  // namespace test_support
