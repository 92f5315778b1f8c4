// An output file that appears only complete: written under a temporary name
// beside it and renamed over the target on Commit, so a failed or interrupted
// run leaves no partial file and an earlier file as it was. A device or a pipe
// is written directly.
#pragma once

#include <memory>
#include <string>

#include "cli/ByteStreams.h"

namespace cli {

class OutputFile {
 public:
  // Creates the temporary file; throws IoError when that is impossible.
  explicit OutputFile(std::string path);
  // Removes the temporary file unless committed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  ByteSink& sink() { return *sink_; }

  // Flushes to disk, gives the file the target's permissions (or the usual
  // ones for a new file) and renames it over the target.
  void Commit();

 private:
  std::string path_;    // as given, for messages
  std::string target_;  // the file replaced: path_, or where its symbolic link points
  std::string temporaryPath_;
  int fd_ = -1;
  unsigned mode_ = 0;
  std::unique_ptr<FdSink> sink_;
};

}  // namespace cli
