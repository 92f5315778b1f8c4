#include "cli/StagedOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "cli/ByteStreams.h"
#include "cli/OutputTarget.h"

namespace cli {

namespace fs = std::filesystem;

StagedOutput::StagedOutput(std::string target, TemporaryNames& names)
    : target_(std::move(target)), names_(names) {
  FollowOutputLinks(target_);  // refuses a link the shell would not follow
  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) throw IoError("cannot write '" + target_ + "': it is a directory");
    if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0)
      throw IoError("cannot write '" + target_ + "': " + ErrnoReason());
  }
  const fs::path targetPath(target_);
  const std::string parent =
      targetPath.parent_path().empty() ? "." : targetPath.parent_path().string();
  std::string pattern = parent + "/." + targetPath.filename().string() + ".XXXXXX";
  {
    // Told once it exists: the pattern itself may be another's.
    const SignalsHeld held;
    if (!::mkdtemp(pattern.data()))
      throw IoError("cannot create a temporary directory beside '" + target_ +
                    "': " + ErrnoReason());
    names_.Named(pattern);
  }
  directory_ = pattern;
  path_ = directory_ + "/" + targetPath.filename().string();
}

StagedOutput::~StagedOutput() {
  if (!directory_.empty()) RemoveDirectory();
}

void StagedOutput::RemoveDirectory() {
  std::error_code ignored;
  fs::remove_all(directory_, ignored);
  directory_.clear();
  names_.Unnamed();
}

void StagedOutput::Commit() {
  const fs::path targetPath(target_);
  const fs::path parent = targetPath.parent_path();
  const std::string name = targetPath.filename().string();
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory_)) {
    if (entry.path().filename() != name) files.push_back(entry.path());
  }
  files.push_back(fs::path(path_));
  for (const fs::path& file : files) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
      if (fd >= 0) ::close(fd);
      throw IoError("cannot write '" + (parent / file.filename()).string() + "': " + ErrnoReason());
    }
    ::close(fd);
  }
  // The target last: a reader that finds it finds the files beside it.
  for (const fs::path& file : files) {
    const std::string to = (parent / file.filename()).string();
    if (::rename(file.c_str(), to.c_str()) != 0)
      throw IoError("cannot replace '" + to + "': " + ErrnoReason());
  }
  RemoveDirectory();
}

}  // namespace cli
