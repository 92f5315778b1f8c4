#include "cli/ByteStreams.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cli {

std::string ErrnoReason() { return std::strerror(errno); }

namespace {

int OpenForReading(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw IoError("cannot open '" + path + "': " + ErrnoReason());
  return fd;
}

}  // namespace

FdSource::FdSource(int fd, std::string name) : fd_(fd), name_(std::move(name)) {
  struct stat st {};
  if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) size_ = static_cast<std::uint64_t>(st.st_size);
}

std::size_t FdSource::Read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) throw IoError("cannot read " + name_ + ": " + ErrnoReason());
  }
}

bool FdSource::MoreAtOnce() {
  if (size_) return true;  // a regular file never waits
  ::pollfd descriptor{fd_, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&descriptor, 1, 0);
  } while (ready < 0 && errno == EINTR);
  // An error is left for the read to report.
  return ready != 0;
}

void FdSink::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw IoError("cannot write " + name_ + ": " + ErrnoReason());
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

InputFile::InputFile(const std::string& path)
    : fd_(OpenForReading(path)), source_(fd_, "'" + path + "'") {}

InputFile::~InputFile() { ::close(fd_); }

}  // namespace cli
