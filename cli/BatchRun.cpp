#include "cli/BatchRun.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sheet/DelimitedText.h"

namespace cli {

namespace {

// Blocks of this size keep every thread busy without holding much input.
constexpr std::size_t kBlockBytes = 64 * 1024;
// A longer line is taken for input that is not lines of text.
constexpr std::size_t kMaxLineBytes = 1024 * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct Block {
  std::string input;
  std::uint64_t firstLine = 0;
  std::string output;
  std::string messages;
  BlockResult result;
  bool done = false;
};

struct LineTooLong {};

std::string TooLong(std::uint64_t line) {
  return "line " + std::to_string(line) + ": longer than " + std::to_string(kMaxLineBytes) +
         " bytes; the input is not lines of text";
}

// Cuts the input into blocks of whole lines.
class BlockReader {
 public:
  explicit BlockReader(ByteSource& source) : source_(source) {}

  // The next block of about kBlockBytes; false at the end of the input.
  bool Next(std::string& block) {
    block.swap(carry_);
    carry_.clear();
    std::size_t searched = 0;
    for (;;) {
      if (block.size() >= kBlockBytes || atEnd_) {
        const std::size_t newline = block.rfind('\n');
        if (newline != std::string::npos && newline >= searched) {
          carry_.assign(block, newline + 1);
          block.resize(newline + 1);
          return true;
        }
        if (atEnd_) return !block.empty();
        searched = block.size();
        if (block.size() > kMaxLineBytes) throw LineTooLong{};
      }
      const std::size_t old = block.size();
      block.resize(old + kBlockBytes);
      const std::size_t n = source_.Read(block.data() + old, kBlockBytes);
      block.resize(old + n);
      if (n == 0) atEnd_ = true;
    }
  }

 private:
  ByteSource& source_;
  std::string carry_;
  bool atEnd_ = false;
};

// Converts blocks on worker threads, each with its own converter.
class Workers {
 public:
  Workers(unsigned count, const LineConverter& prototype) {
    for (unsigned i = 0; i < count; ++i)
      threads_.emplace_back([this, prototype] { Work(prototype); });
  }

  ~Workers() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      queue_.clear();
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  void Submit(Block* block) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(block);
    }
    work_.notify_one();
  }

  void WaitFor(const Block* block) {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [block] { return block->done; });
  }

 private:
  void Work(LineConverter converter) {
    std::unique_lock lock(mutex_);
    for (;;) {
      work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      Block* block = queue_.front();
      queue_.pop_front();
      lock.unlock();
      block->result =
          converter.Convert(block->input, block->firstLine, block->output, block->messages);
      lock.lock();
      block->done = true;
      finished_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable finished_;
  std::deque<Block*> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// The first line that is not empty, and its number counted from 1.
std::pair<std::string_view, std::uint64_t> FirstLine(std::string_view text) {
  for (std::uint64_t number = 1;; ++number) {
    const std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() || newline == std::string_view::npos) return {line, number};
    text.remove_prefix(newline + 1);
  }
}

std::uint64_t LinesIn(std::string_view text) {
  return static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
}

void ReportMessages(std::string_view messages, BatchObserver& observer) {
  while (!messages.empty()) {
    const std::size_t newline = messages.find('\n');
    observer.Message(messages.substr(0, newline));
    if (newline == std::string_view::npos) break;
    messages.remove_prefix(newline + 1);
  }
}

}  // namespace

BatchSummary RunBatch(ByteSource& input, ByteSink& output, const BatchOptions& options,
                      BatchObserver& observer) {
  BatchSummary summary;
  BlockReader reader(input);
  std::string first;
  try {
    if (!reader.Next(first)) return summary;
  } catch (const LineTooLong&) {
    observer.Message(TooLong(1));
    summary.stopped = true;
    return summary;
  }

  std::uint64_t bytesDone = 0;
  if (first.starts_with(kByteOrderMark)) {
    output.Write(kByteOrderMark);
    first.erase(0, kByteOrderMark.size());
    bytesDone += kByteOrderMark.size();
  }
  LineFormat format;
  format.delimiter = options.delimiter.value_or(sheet::GuessDelimiter(first));
  format.decimalComma = options.decimalComma;

  std::uint64_t nextLine = 1;
  std::string header;
  std::vector<std::string_view> headerFields;
  if (options.header) {
    const std::size_t end = std::min(first.find('\n'), first.size() - 1) + 1;
    const std::string_view line = std::string_view(first).substr(0, end);
    const std::string_view ending = line.ends_with("\r\n") ? "\r\n" : line.ends_with('\n') ? "\n" : "";
    header.assign(line.substr(0, line.size() - ending.size()));
    output.Write(
        HeaderWithAddedNames(header, format.delimiter, options.conversion, options.direction));
    output.Write(ending);
    sheet::SplitFields(header, format.delimiter, headerFields);
    first.erase(0, end);
    bytesDone += end;
    nextLine = 2;
  }
  // Rows gain columns when converted, so a header may well have fewer; the
  // first row sets the count. Empty lines before it go out as they are.
  for (;;) {
    const std::size_t blank = first.find_first_not_of("\r\n");
    const std::size_t end =
        blank == std::string::npos ? first.size() : first.rfind('\n', blank) + 1;
    if (end > 0) {
      output.Write(std::string_view(first).substr(0, end));
      nextLine += LinesIn(std::string_view(first).substr(0, end));
      bytesDone += end;
      first.erase(0, end);
    }
    if (!first.empty()) break;
    try {
      if (!reader.Next(first)) return summary;
    } catch (const LineTooLong&) {
      observer.Message(TooLong(nextLine));
      summary.stopped = true;
      return summary;
    }
  }
  std::vector<std::string_view> fields;
  sheet::SplitFields(FirstLine(first).first, format.delimiter, fields);
  format.fieldCount = fields.size();
  format.fieldCountLine = nextLine;
  RowLayout layout;
  try {
    layout = ResolveLayout(options.conversion, options.direction,
                           options.header ? &headerFields : nullptr, format.fieldCount);
  } catch (const LayoutError& e) {
    observer.Message(e.what());
    summary.stopped = true;
    return summary;
  }

  // Declared before the workers so that, on an early return, the workers are
  // stopped and joined before the blocks they may still be converting go.
  std::deque<std::unique_ptr<Block>> inFlight;
  std::vector<std::unique_ptr<Block>> spare;

  const LineConverter prototype(options.conversion, options.direction, layout, options.settings,
                                format, options.keepGoing);
  const unsigned threads = std::max(1u, options.threads);
  LineConverter inlineConverter = prototype;
  std::unique_ptr<Workers> workers;
  if (threads > 1) workers = std::make_unique<Workers>(threads, prototype);
  const std::size_t maxInFlight = threads > 1 ? 2 * threads + 2 : 1;
  bool firstPending = true;
  bool moreInput = true;
  std::string fatal;  // input that cannot be read as text, reported after the blocks before it

  for (;;) {
    while (moreInput && inFlight.size() < maxInFlight) {
      std::unique_ptr<Block> block;
      if (spare.empty()) {
        block = std::make_unique<Block>();
      } else {
        block = std::move(spare.back());
        spare.pop_back();
      }
      if (firstPending) {
        block->input.swap(first);
        firstPending = false;
        if (block->input.empty()) {
          spare.push_back(std::move(block));
          continue;
        }
      } else {
        try {
          if (!reader.Next(block->input)) {
            moreInput = false;
            break;
          }
        } catch (const LineTooLong&) {
          fatal = TooLong(nextLine);
          moreInput = false;
          break;
        }
      }
      if (const void* nul = std::memchr(block->input.data(), '\0', block->input.size())) {
        const std::size_t at = static_cast<const char*>(nul) - block->input.data();
        const std::size_t lineStart = block->input.rfind('\n', at);
        block->input.resize(lineStart == std::string::npos ? 0 : lineStart + 1);
        fatal = "line " + std::to_string(nextLine + LinesIn(block->input)) +
                ": holds a NUL byte; the input is not text";
        moreInput = false;
      }
      block->firstLine = nextLine;
      nextLine += LinesIn(block->input);
      block->output.clear();
      block->messages.clear();
      block->done = false;
      if (workers) {
        workers->Submit(block.get());
      } else {
        block->result =
            inlineConverter.Convert(block->input, block->firstLine, block->output, block->messages);
        block->done = true;
      }
      inFlight.push_back(std::move(block));
    }
    if (inFlight.empty()) break;

    std::unique_ptr<Block> block = std::move(inFlight.front());
    inFlight.pop_front();
    if (workers) workers->WaitFor(block.get());
    output.Write(block->output);
    ReportMessages(block->messages, observer);
    summary.rows += block->result.rows;
    summary.badRows += block->result.badRows;
    summary.decimalCommaSeen = summary.decimalCommaSeen || block->result.decimalCommaSeen;
    bytesDone += block->input.size();
    observer.Progress(summary.rows, bytesDone);
    if (block->result.stopped) {
      summary.stopped = true;
      return summary;
    }
    spare.push_back(std::move(block));
  }

  if (!fatal.empty()) {
    observer.Message(fatal);
    summary.stopped = true;
  }
  return summary;
}

}  // namespace cli
