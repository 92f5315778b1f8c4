// An output of one or several files that appears only complete: written into
// a fresh directory beside the target, under the target's own name (a
// Shapefile's .shx, .dbf, .prj and .cpg beside it), and moved into place on
// Commit, the target itself last. A failed or interrupted run leaves neither
// the directory nor a partial file, and an earlier file as it was.
#pragma once

#include <string>

#include "cli/OutputFile.h"

namespace cli {

class StagedOutput {
 public:
  // Throws IoError when the target is a directory, exists and may not be
  // written, or no directory can be made beside it.
  StagedOutput(std::string target, TemporaryNames& names);
  // Removes the directory and what is in it unless committed.
  ~StagedOutput();
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  // Where the files are written: the directory and the target's file name.
  const std::string& path() const { return path_; }

  // Flushes every file to disk and moves it beside the target.
  void Commit();

 private:
  void RemoveDirectory();

  std::string target_;
  std::string directory_;
  std::string path_;
  TemporaryNames& names_;
};

}  // namespace cli
