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

#include "cli/LineBlocks.h"
#include "sheet/DelimitedText.h"

namespace cli {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct Block {
  LineBlock lines;
  std::string output;
  std::string messages;
  BlockResult result;
  bool done = false;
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
      block->result = converter.Convert(block->lines.text, block->lines.firstLine, block->output,
                                        block->messages);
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

// The length of the empty lines at the start of text.
std::size_t EmptyLinesAtStart(std::string_view text, std::uint64_t& lines) {
  std::size_t end = 0;
  for (;;) {
    std::size_t next = end;
    if (next < text.size() && text[next] == '\r') ++next;
    if (next >= text.size() || text[next] != '\n') return end;
    end = next + 1;
    ++lines;
  }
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
  LineBlocks reader(input);
  const auto stop = [&] {
    if (!reader.Fault().empty()) {
      observer.Message(reader.Fault());
      summary.stopped = true;
    }
    return summary;
  };

  // Empty lines before the header and before the first row go out as they are.
  LineBlock first;
  std::uint64_t bytesDone = 0;
  bool start = true;
  const auto passEmptyLines = [&] {
    for (;;) {
      if (first.text.empty()) {
        if (!reader.Next(first)) return false;
        if (start && first.text.starts_with(kByteOrderMark)) {
          output.Write(kByteOrderMark);
          first.text.erase(0, kByteOrderMark.size());
          bytesDone += kByteOrderMark.size();
        }
        start = false;
      }
      std::uint64_t empty = 0;
      const std::size_t end = EmptyLinesAtStart(first.text, empty);
      output.Write(std::string_view(first.text).substr(0, end));
      first.text.erase(0, end);
      first.firstLine += empty;
      first.lines -= empty;
      bytesDone += end;
      if (!first.text.empty()) return true;
    }
  };
  if (!passEmptyLines()) return stop();

  LineFormat format;
  format.delimiter = options.delimiter.value_or(sheet::GuessDelimiter(first.text));
  format.decimalComma = options.decimalComma;
  std::string header;
  std::vector<std::string_view> headerFields;
  if (options.header) {
    const std::size_t end = std::min(first.text.find('\n'), first.text.size() - 1) + 1;
    const std::string_view line = std::string_view(first.text).substr(0, end);
    const std::string_view ending = line.ends_with("\r\n") ? "\r\n"
                                    : line.ends_with('\n') ? "\n"
                                                           : "";
    header.assign(line.substr(0, line.size() - ending.size()));
    output.Write(
        HeaderWithAddedNames(header, format.delimiter, options.conversion, options.direction));
    output.Write(ending);
    sheet::SplitFields(header, format.delimiter, headerFields);
    first.text.erase(0, end);
    ++first.firstLine;
    --first.lines;
    bytesDone += end;
    if (!passEmptyLines()) return stop();
  } else {
    format.headerHintLine = first.firstLine;
  }

  // Columns chosen by number must lie within the first row.
  std::vector<std::string_view> fields;
  sheet::SplitFields(std::string_view(first.text).substr(0, first.text.find('\n')),
                     format.delimiter, fields);
  RowLayout layout;
  try {
    layout = ResolveLayout(options.conversion, options.direction,
                           options.header ? &headerFields : nullptr, fields.size());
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
        std::swap(block->lines, first);
        firstPending = false;
        if (block->lines.text.empty()) {
          spare.push_back(std::move(block));
          continue;
        }
      } else if (!reader.Next(block->lines)) {
        moreInput = false;
        break;
      }
      block->output.clear();
      block->messages.clear();
      block->done = false;
      if (workers) {
        workers->Submit(block.get());
      } else {
        block->result = inlineConverter.Convert(block->lines.text, block->lines.firstLine,
                                                block->output, block->messages);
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
    bytesDone += block->lines.text.size();
    observer.Progress(summary.rows, bytesDone);
    if (block->result.stopped) {
      summary.stopped = true;
      return summary;
    }
    spare.push_back(std::move(block));
  }
  return stop();
}

}  // namespace cli
