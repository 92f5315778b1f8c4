/*
 * Keeps one progress line at the bottom of standard error by redrawing it in place. Progress
 * updates the totals on each call but draws at most once per interval, and Message clears the
 * line, prints, then draws it again below. drawn_ records that a line is showing, which Message,
 * Erase and Finish depend on.
 */
#include "cli/StderrReport.h"

#include <cstdio>
#include <string>

namespace cli {

namespace {
// A few updates a second; the first only after this long, so short runs stay quiet.
constexpr auto kRedrawInterval = std::chrono::milliseconds(250);
}  // namespace

StderrReport::StderrReport(bool showProgress, std::optional<std::uint64_t> inputBytes)
    : showProgress_(showProgress), inputBytes_(inputBytes) {}

void StderrReport::Message(std::string_view message) {
  Erase();
  std::fputs("perevod-cli: ", stderr);
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fputc('\n', stderr);
  if (drawn_) Draw();
}

void StderrReport::Progress(std::uint64_t rows, std::uint64_t bytes) {
  rows_ = rowsBefore_ + rows;
  bytes_ = bytesBefore_ + bytes;
  if (!showProgress_) return;
  const Clock::time_point now = Clock::now();
  if (now - lastDraw_ < kRedrawInterval) return;
  lastDraw_ = now;
  drawn_ = true;
  Draw();
}

void StderrReport::NextInput() {
  // The counts passed to Progress restart with each input: after 1000 rows in the first, 20 in the
  // second show as 1020.
  rowsBefore_ = rows_;
  bytesBefore_ = bytes_;
}

void StderrReport::Finish() {
  if (!drawn_) return;
  // Drawn once more because the latest totals may have fallen inside the redraw interval.
  Draw();
  std::fputc('\n', stderr);
  drawn_ = false;
}

void StderrReport::Draw() {
  const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
  std::string line = "\r" + std::to_string(rows_) + " rows";
  char part[64];
  if (inputBytes_ && *inputBytes_ > 0) {
    std::snprintf(part, sizeof part, ", %.0f%%",
                  100.0 * static_cast<double>(bytes_) / static_cast<double>(*inputBytes_));
    line += part;
  }
  if (seconds > 0) {
    std::snprintf(part, sizeof part, ", %.0f rows/s", static_cast<double>(rows_) / seconds);
    line += part;
  }
  // Clears what a longer earlier line left to the right.
  line += "\x1b[K";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

void StderrReport::Erase() {
  if (!drawn_) return;
  std::fputs("\r\x1b[K", stderr);
}

}  // namespace cli
