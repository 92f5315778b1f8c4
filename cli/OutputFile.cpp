#include "cli/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace cli {

namespace {

std::string Reason() { return std::strerror(errno); }

// The temporary file to remove when the run is interrupted; a fixed buffer
// because the signal handler may only call async-signal-safe functions.
char pendingPath[PATH_MAX + 1];

void RemovePendingAndDie(int signal) {
  if (pendingPath[0] != '\0') ::unlink(pendingPath);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void RemoveOnSignal(const std::string& path) {
  if (path.size() > PATH_MAX) return;
  std::memcpy(pendingPath, path.c_str(), path.size() + 1);
  for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(s, RemovePendingAndDie);
}

void ForgetOnSignal() { pendingPath[0] = '\0'; }

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

unsigned NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  // Through a symbolic link the file it points to is the one replaced; the
  // link stays.
  std::error_code ignored;
  if (std::filesystem::is_symlink(path_, ignored)) {
    const std::filesystem::path target = std::filesystem::weakly_canonical(path_, ignored);
    if (!target.empty()) target_ = target.string();
  }
  if (target_.empty()) target_ = path_;

  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) throw IoError("cannot write '" + path_ + "': it is a directory");
    if (!S_ISREG(st.st_mode)) {
      // A device or a pipe cannot be replaced, and must not be: it is written directly.
      fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd_ < 0) throw IoError("cannot open '" + path_ + "': " + Reason());
      sink_ = std::make_unique<FdSink>(fd_, "'" + path_ + "'");
      return;
    }
    mode_ = st.st_mode & 07777;
  } else {
    mode_ = NewFileMode();
  }
  std::string pattern = DirectoryOf(target_) + "/." + BaseNameOf(target_) + ".XXXXXX";
  fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) throw IoError("cannot create a temporary file beside '" + path_ + "': " + Reason());
  temporaryPath_ = pattern;
  RemoveOnSignal(temporaryPath_);
  sink_ = std::make_unique<FdSink>(fd_, "'" + path_ + "'");
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporaryPath_.empty()) {
    ::unlink(temporaryPath_.c_str());
    ForgetOnSignal();
  }
}

void OutputFile::Commit() {
  const auto fail = [this](const char* what) {
    throw IoError(std::string("cannot ") + what + " '" + path_ + "': " + Reason());
  };
  const int fd = fd_;
  fd_ = -1;
  if (temporaryPath_.empty()) {  // written directly
    if (::close(fd) != 0) fail("write");
    return;
  }
  if (::fchmod(fd, mode_) != 0) fail("set the permissions of");
  if (::fsync(fd) != 0) fail("write");
  if (::close(fd) != 0) fail("write");
  if (::rename(temporaryPath_.c_str(), target_.c_str()) != 0) fail("replace");
  temporaryPath_.clear();
  ForgetOnSignal();
}

}  // namespace cli
