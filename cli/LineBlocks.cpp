/*
 * Reads a byte source in chunks and hands out runs of whole lines. Next starts from the unfinished
 * line that the call before left in carry_, scans and reads until it has enough, and puts the new
 * unfinished tail back there. A fault goes through Stop, which cuts the text back so that the good
 * lines before it are still delivered; Fault() can therefore be set while Next returns true.
 */
#include "cli/LineBlocks.h"

#include <algorithm>
#include <cstring>

namespace cli {

namespace {

const std::string kTooLong =
    "longer than " + std::to_string(kMaxLineBytes) + " bytes; the input is not lines of text";
const std::string kNul = "holds a NUL byte; the input is not text";

}  // namespace

void LineBlocks::Stop(std::string& text, std::size_t lineStart, std::uint64_t line,
                      const std::string& why) {
  text.resize(lineStart);
  atEnd_ = true;
  fault_ = why;
  faultLine_ = line;
}

bool LineBlocks::Next(LineBlock& block) {
  std::string& text = block.text;
  text.clear();
  if (atEnd_ && carry_.empty()) return false;
  text.swap(carry_);
  std::uint64_t lines = 0;
  std::size_t lineStart = 0;  // of the line not yet ended
  std::size_t scanned = 0;
  std::size_t longest = 0;
  while (fault_.empty()) {
    while (const void* found = std::memchr(text.data() + scanned, '\n', text.size() - scanned)) {
      const std::size_t newline = static_cast<const char*>(found) - text.data();
      // A '\r' before the newline is not counted: "ab\r\n" gives 3 - 0 - 1 = 2. The first test
      // keeps an empty line from looking at the byte before its own start.
      const std::size_t length =
          newline - lineStart - (newline > lineStart && text[newline - 1] == '\r');
      if (length > kMaxLineBytes) {
        Stop(text, lineStart, nextLine_ + lines, kTooLong);
        break;
      }
      ++lines;
      longest = std::max(longest, newline + 1 - lineStart);
      lineStart = scanned = newline + 1;
    }
    if (!fault_.empty()) break;
    scanned = text.size();
    // The line not yet ended is too long already, even if a '\r' ends it.
    if (text.size() - lineStart > kMaxLineBytes + 1) {
      Stop(text, lineStart, nextLine_ + lines, kTooLong);
      break;
    }
    if (atEnd_) {
      if (nulSeen_) {
        Stop(text, lineStart, nextLine_ + lines, kNul);
      } else if (lineStart < text.size()) {  // the last line, without a line end
        if (text.size() - lineStart - (text.back() == '\r') > kMaxLineBytes)
          Stop(text, lineStart, nextLine_ + lines, kTooLong);
        else
          ++lines;
        // After Stop this changes nothing, as text then ends at lineStart.
        longest = std::max(longest, text.size() - lineStart);
      }
      break;
    }
    // Without a whole line yet, reading goes on even when MoreAtOnce() is false, since an empty
    // block would mean the end.
    if (lineStart > 0 && (text.size() >= kBlockBytes || !source_.MoreAtOnce())) {
      carry_.assign(text, lineStart);
      text.resize(lineStart);
      break;
    }
    const std::size_t old = text.size();
    text.resize(old + kBlockBytes);
    const std::size_t n = source_.Read(text.data() + old, kBlockBytes);
    text.resize(old + n);
    // One more round follows, to count a last line without a newline.
    if (n == 0) atEnd_ = true;
    if (const void* nul = std::memchr(text.data() + old, '\0', n)) {
      // The lines before the one holding it are read on; that one ends the input.
      text.resize(static_cast<const char*>(nul) - text.data());
      atEnd_ = nulSeen_ = true;
    }
  }
  block.firstLine = nextLine_;
  block.lines = lines;
  block.longestLine = longest;
  nextLine_ += lines;
  return !text.empty();
}

}  // namespace cli
