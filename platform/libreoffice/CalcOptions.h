// How a LibreOffice Calc instance is started and watched.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::libreoffice {

struct CalcOptions {
  // No windows at all (tests, servers without a display).
  bool headless = false;
  // The office ends when this process ends, however it ends, its files with
  // it (the command line's own office); otherwise it outlives this process.
  bool endsWithThisProcess = false;
  // How long the office may take to accept the connection after its start.
  std::chrono::milliseconds startTimeout{60'000};
  // How long one operation may wait for the office before the connection is
  // closed; a stopped office would otherwise block it for ever.
  std::chrono::milliseconds callTimeout{30'000};
  // How many rows a batch reads and writes at once.
  std::int32_t blockRows = 4096;
  // "NAME=value" entries set for the office on top of our environment.
  std::vector<std::string> environment;
};

}  // namespace platform::libreoffice
