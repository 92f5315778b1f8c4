// An output of one or several files that appears only complete: written into
// a fresh directory beside the target, under the target's own name (a
// Shapefile's .shx, .dbf, .prj and .cpg beside it), and moved into place on
// Commit, the target itself last. A failed or interrupted run leaves neither
// the directory nor a partial file, and an earlier file as it was: a set of
// files is put back whole when one of them cannot be replaced.
//
// The directory is locked (flock) while the run lives, and is the lock on the
// target's name: a second run writing the same name waits for the first to
// end. A directory beside the target whose lock is free was left by a run
// that was killed (SIGKILL), and is removed.
#pragma once

#include <string>

#include "cli/OutputFile.h"

namespace cli {

class StagedOutput {
 public:
  // Throws IoError when the target is a directory, exists and may not be
  // written, or no directory can be made beside it. Waits while another run
  // writes the same target, saying so on standard error.
  StagedOutput(std::string target, TemporaryNames& names);
  // Removes the directory and what is in it unless committed.
  ~StagedOutput();
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  // Where the files are written: the directory and the target's file name.
  const std::string& path() const { return path_; }

  // Gives every file the mode of the file it replaces (or of a new file
  // under the umask), flushes it to disk and moves it beside the target.
  void Commit();

 private:
  // Removes what killed runs left beside the target; an open descriptor of
  // a live run's directory, locked by that run, or -1 for none.
  int RemoveStaleFindLive() const;
  void RemoveDirectory();

  std::string target_;
  std::string directory_;
  std::string path_;
  TemporaryNames& names_;
  int parentFd_ = -1;     // the target's directory, while it may be read
  int directoryFd_ = -1;  // the staging directory, locked while the run lives
};

}  // namespace cli
