// Messages about the input on standard error, after the program's name, and,
// on a terminal, a progress line: rows done, percent of the input when its size
// is known, rows per second. Several inputs count as one.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "cli/BatchRun.h"

namespace cli {

class StderrReport final : public BatchObserver {
 public:
  StderrReport(bool showProgress, std::optional<std::uint64_t> inputBytes);

  void Message(std::string_view message) override;
  void Progress(std::uint64_t rows, std::uint64_t bytes) override;
  // The next input's progress counts on from where this one's ended.
  void NextInput();
  // Leaves the last state of the progress line, if one was shown, on its own line.
  void Finish();

 private:
  void Draw();
  void Erase();

  using Clock = std::chrono::steady_clock;
  bool showProgress_;
  std::optional<std::uint64_t> inputBytes_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point lastDraw_ = start_;
  std::uint64_t rows_ = 0;
  std::uint64_t bytes_ = 0;
  std::uint64_t rowsBefore_ = 0;
  std::uint64_t bytesBefore_ = 0;
  bool drawn_ = false;
};

}  // namespace cli
