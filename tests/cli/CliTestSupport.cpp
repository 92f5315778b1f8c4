#include "CliTestSupport.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "geodesy/DatumChain.h"

namespace cli_test {

TextSource::TextSource(std::string text, std::vector<std::size_t> pieces)
    : text_(std::move(text)), pieces_(std::move(pieces)) {}

std::size_t TextSource::Read(char* buffer, std::size_t size) {
  const std::size_t n = std::min({size, pieces_[piece_], text_.size() - position_});
  piece_ = (piece_ + 1) % pieces_.size();
  std::memcpy(buffer, text_.data() + position_, n);
  position_ += n;
  return n;
}

BatchOutput RunInMemory(const std::string& input, const cli::BatchOptions& options,
                        std::vector<std::size_t> pieces) {
  TextSource source(input, std::move(pieces));
  TextSink sink;
  MessageList messages;
  BatchOutput out;
  cli::InputPart part;
  out.summary = cli::RunBatch(source, sink, options, messages, part);
  out.text = std::move(sink.text);
  out.messages = std::move(messages.messages);
  return out;
}

sheet::FixedRowSettings DefaultSettings(long double axialMeridian) {
  return sheet::FixedRowSettings(axialMeridian,
                                 geodesy::PzToWgsFromTexts(geodesy::DefaultPzToWgsTexts),
                                 geodesy::Sk42ToPzFromTexts(geodesy::DefaultSk42ToPzTexts));
}

ScratchDirectory::ScratchDirectory() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "perevod-cli-test.XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::Write(const std::string& name, const std::string& content) const {
  std::ofstream(Path(name), std::ios::binary) << content;
}

std::string ScratchDirectory::Read(const std::string& name) const {
  std::ifstream in(Path(name), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> ScratchDirectory::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

ProgramRun ScratchDirectory::Run(const std::string& arguments, const std::string& input,
                                 const std::string& launcher) const {
  // Standard streams go through files outside the directory under test, so
  // that they never show up among its names.
  ScratchDirectory streams;
  streams.Write("in", input);
  const std::string command = "cd '" + path_ + "' && " + launcher + " '" PEREVOD_CLI "' " +
                              arguments + " <'" +
                              streams.Path("in") + "' >'" + streams.Path("out") + "' 2>'" +
                              streams.Path("err") + "'";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, streams.Read("out"), streams.Read("err")};
}

void CheckedNames::Named(const std::string& path) {
  struct stat st {};
  const bool existed = ::lstat(path.c_str(), &st) == 0;
  told.push_back({path, existed, existed && S_ISDIR(st.st_mode)});
}

}  // namespace cli_test
