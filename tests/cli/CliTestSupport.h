// In-memory input and output for the batch run, and running the program itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/BatchRun.h"
#include "cli/OutputFile.h"

namespace cli_test {

// Hands out its text in pieces of the given sizes, round and round, to cut
// lines and blocks at every kind of place.
class TextSource final : public cli::ByteSource {
 public:
  explicit TextSource(std::string text, std::vector<std::size_t> pieces = {1 << 20});
  std::size_t Read(char* buffer, std::size_t size) override;
  std::optional<std::uint64_t> Size() const override { return text_.size(); }

 private:
  std::string text_;
  std::vector<std::size_t> pieces_;
  std::size_t position_ = 0;
  std::size_t piece_ = 0;
};

class TextSink final : public cli::ByteSink {
 public:
  void Write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

class MessageList final : public cli::BatchObserver {
 public:
  void Message(std::string_view message) override { messages.emplace_back(message); }
  void Progress(std::uint64_t, std::uint64_t) override {}
  std::vector<std::string> messages;
};

struct BatchOutput {
  std::string text;
  std::vector<std::string> messages;
  cli::BatchSummary summary;
};

BatchOutput RunInMemory(const std::string& input, const cli::BatchOptions& options,
                        std::vector<std::size_t> pieces = {1 << 20});

// Default elements and the given axial meridian.
sheet::FixedRowSettings DefaultSettings(long double axialMeridian = 63);

struct ProgramRun {
  int exitCode;
  std::string out;
  std::string err;
};

// A scratch directory of its own, removed with the object.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  std::string Path(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& content) const;
  std::string Read(const std::string& name) const;
  // The names in the directory, sorted.
  std::vector<std::string> Names() const;
  // Runs perevod-cli with these arguments (passed to the shell, so quote as
  // needed) and `input` on its standard input; `launcher`, when given, is the
  // command that starts it (such as one that changes the user).
  ProgramRun Run(const std::string& arguments, const std::string& input = "",
                 const std::string& launcher = "") const;

 private:
  std::string path_;
};

// Looks, when told a name, what is there, as the signal handler would find it.
class CheckedNames final : public cli::TemporaryNames {
 public:
  void Named(const std::string& path) override;
  void Unnamed() override {}

  struct Told {
    std::string path;
    bool existed;
    bool directory;
  };
  std::vector<Told> told;
};

}  // namespace cli_test
