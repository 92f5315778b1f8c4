// A LibreOffice process of our own: a private profile, a private pipe, and a
// process group of its own so that it outlives this program.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/libreoffice/CalcOptions.h"

namespace platform::libreoffice {

struct OfficeProcess {
  // The office's process group, a session of its own; beside the office it
  // holds the shell that removes the profile when the office ends.
  pid_t processGroup = 0;
  // Readable only by the user: profile/ and soffice.log.
  std::filesystem::path directory;
  // The name of the pipe the office accepts the bridge on.
  std::string pipeName;

  // Whether the office has ended (its shell has removed the profile).
  bool Ended() const;
  // The last line the office wrote, for an error message.
  std::string LastLogLine() const;
  // Lets the shell remove the whole directory when the office ends.
  void MarkConnected() const;
  // Ends the whole process group at once and removes the directory; for an
  // office that never became usable.
  void Kill() const;
  // Gives the office up to timeout to end on its own, then kills it.
  void AwaitEnd(std::chrono::milliseconds timeout) const;
};

// Starts soffice from programDir; throws std::runtime_error when it cannot.
OfficeProcess StartOffice(const std::filesystem::path& programDir, const CalcOptions& options);

}  // namespace platform::libreoffice
