// Cuts an input into blocks of whole lines of text, numbering them, and stops
// at the first line that cannot be text: one longer than kMaxLineBytes or one
// holding a NUL byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/ByteStreams.h"

namespace cli {

// The longest line, its line end not counted: a longer one is taken for input
// that is not lines of text, and keeps memory bounded.
constexpr std::size_t kMaxLineBytes = 1024 * 1024;

struct LineBlock {
  // Whole lines, each ended by "\n" or "\r\n" except perhaps the last line
  // of the input.
  std::string text;
  // The number of the first line, counted from 1, and of the lines in text.
  std::uint64_t firstLine = 0;
  std::uint64_t lines = 0;
  // The length of the longest line in text, its line end counted.
  std::size_t longestLine = 0;
};

class LineBlocks {
 public:
  explicit LineBlocks(ByteSource& source) : source_(source) {}

  // The next lines, about kBlockBytes of them, or fewer when the source has
  // no more for now: what has arrived of a stream is converted at once. False
  // when there are no more, at the end of the input or before a line that
  // cannot be text.
  bool Next(LineBlock& block);

  // Why the input ended early; empty when it did not.
  const std::string& Fault() const { return fault_; }
  // The line it ended before.
  std::uint64_t FaultLine() const { return faultLine_; }

  static constexpr std::size_t kBlockBytes = 64 * 1024;

 private:
  // Ends the input before the line starting at text[lineStart], number `line`.
  void Stop(std::string& text, std::size_t lineStart, std::uint64_t line, const std::string& why);

  ByteSource& source_;
  std::string carry_;  // the start of a line not yet ended
  std::uint64_t nextLine_ = 1;
  bool atEnd_ = false;
  bool nulSeen_ = false;
  std::string fault_;
  std::uint64_t faultLine_ = 0;
};

}  // namespace cli
