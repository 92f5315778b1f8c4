// An output file that appears only complete: written as an unnamed file in
// the target's directory (O_TMPFILE) and linked into place on Commit, so a
// failed or interrupted run leaves no partial file and an earlier file as it
// was. Where the file system cannot hold unnamed files, a named temporary file
// beside the target is used instead. A device or a pipe is written directly.
// Symbolic links are followed as the shell's `>` follows them
// (FollowOutputLinks): another user's link in /tmp is refused.
#pragma once

#include <memory>
#include <string>

#include "cli/ByteStreams.h"

namespace cli {

// Told while a named temporary file exists, so that whoever handles signals
// can remove it when a signal ends the run: told only once the name is made
// (with the signals held in between, SignalsHeld), since a name not yet made
// may be another's file.
class TemporaryNames {
 public:
  virtual ~TemporaryNames() = default;
  virtual void Named(const std::string& path) = 0;
  virtual void Unnamed() = 0;
};

class OutputFile {
 public:
  // Opens the file to write; throws IoError when that is impossible, and when
  // the target exists and may not be written or is reached through a link the
  // shell would not follow (as the shell would refuse it).
  OutputFile(std::string path, TemporaryNames& names);
  // Removes what was written unless committed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  ByteSink& sink() { return *sink_; }

  // Flushes to disk, gives the file the target's permissions (or the usual
  // ones for a new file) and puts it in the target's place.
  void Commit();

 private:
  enum class Kind { Direct, Unnamed, Named };

  void OpenTemporary();
  // Creates a new file under a fresh name beside the target with create(name),
  // which returns false and sets errno on failure; EEXIST tries another name.
  template <class Create>
  bool CreateNamed(Create create);
  void CloseChecked();
  [[noreturn]] void Fail(const char* what) const;

  std::string path_;    // as given, for messages
  std::string target_;  // the file replaced: path_, or where its symbolic link points
  TemporaryNames& names_;
  Kind kind_ = Kind::Direct;
  std::string temporaryPath_;  // while the file has a name of its own
  bool exists_ = false;        // the target exists and is replaced
  int fd_ = -1;
  unsigned mode_ = 0;
  std::unique_ptr<FdSink> sink_;
};

}  // namespace cli
