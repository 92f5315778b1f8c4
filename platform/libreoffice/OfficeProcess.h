// A LibreOffice process of our own: a private profile, a private pipe, and a
// process group of its own, so that it outlives this program unless it is
// started to end with it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/libreoffice/CalcOptions.h"

namespace platform::libreoffice {

// An open file descriptor, closed with it.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor();
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

struct OfficeProcess {
  // The office's process group, a session of its own; beside the office it
  // holds the shell that removes the profile when the office ends.
  pid_t processGroup = 0;
  // Readable only by the user: profile/, soffice.log, group (the process
  // group's id) and the office's temporary files.
  std::filesystem::path directory;
  // The name of the pipe the office accepts the bridge on.
  std::string pipeName;
  // Of an office that ends with this process: the write end of the pipe
  // whose end its watchers wait for. When this process ends, however it
  // ends, or the last copy of this lets go of it, the office's group is
  // killed and its directory removed.
  std::shared_ptr<const Descriptor> lifeline;

  // Whether the office has ended (its shell has removed the profile).
  bool Ended() const;
  // Whether a process of the office's group is stopped (by SIGSTOP, SIGTSTP
  // or a debugger): then nothing in it answers.
  bool Stopped() const;
  // The last line the office wrote, for an error message.
  std::string LastLogLine() const;
  // Lets the shell remove the whole directory when the office ends.
  void MarkConnected() const;
  // Ends the whole process group at once, stopped or not, and removes the
  // directory and the pipe's socket.
  void Kill() const;
  // Whether the office ends on its own within timeout.
  bool AwaitEnd(std::chrono::milliseconds timeout) const;
};

// Starts soffice from programDir; throws std::runtime_error when it cannot.
// The directories of our offices that are gone (killed with their group, so
// that nothing of theirs could remove them) are removed first.
OfficeProcess StartOffice(const std::filesystem::path& programDir, const CalcOptions& options);

}  // namespace platform::libreoffice
