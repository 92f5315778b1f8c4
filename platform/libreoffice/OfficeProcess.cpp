#include "platform/libreoffice/OfficeProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

extern char** environ;

namespace platform::libreoffice {
namespace {

// Runs the office, then removes its profile; once we have connected, the
// whole directory. Arguments: the directory, then the office's command line.
constexpr const char* kShellScript =
    "dir=$1; shift\n"
    "\"$@\" </dev/null >\"$dir/soffice.log\" 2>&1\n"
    "rm -rf -- \"$dir/profile\"\n"
    "if [ -e \"$dir/connected\" ]; then rm -rf -- \"$dir\"; fi\n";

std::string RandomHex(std::size_t bytes) {
  std::vector<unsigned char> buffer(bytes);
  std::size_t filled = 0;
  while (filled < bytes) {
    ssize_t got = getrandom(buffer.data() + filled, bytes - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "getrandom");
    }
    filled += static_cast<std::size_t>(got);
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char b : buffer) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

// A file URL for a local path, every byte outside the unreserved set escaped.
std::string FileUrl(const std::filesystem::path& path) {
  std::string url = "file://";
  for (unsigned char c : path.string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      url += escaped;
    }
  }
  return url;
}

std::filesystem::path MakePrivateDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/perevod-calc-XXXXXX";
  if (!mkdtemp(pattern.data()))  // mode 0700
    throw std::system_error(errno, std::generic_category(), "cannot create " + pattern);
  std::filesystem::path directory = pattern;
  if (mkdir((directory / "profile").c_str(), 0700) != 0)
    throw std::system_error(errno, std::generic_category(), "cannot create the office profile");
  return directory;
}

// Our environment without what points at our own UNO setup, plus extras.
std::vector<std::string> OfficeEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> result;
  auto overridden = [&](std::string_view entry) {
    std::string_view name = entry.substr(0, entry.find('='));
    if (name == "URE_BOOTSTRAP") return true;
    for (const std::string& e : extra)
      if (std::string_view(e).substr(0, e.find('=')) == name) return true;
    return false;
  };
  for (char** e = environ; *e; ++e)
    if (!overridden(*e)) result.emplace_back(*e);
  result.insert(result.end(), extra.begin(), extra.end());
  return result;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Between fork and exec only async-signal-safe calls.
[[noreturn]] void ExecDetached(char* const* argv, char* const* envp, int errorPipe) {
  if (setsid() < 0) _exit(126);
  pid_t office = fork();
  if (office != 0) _exit(office < 0 ? 126 : 0);
  int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
  }
  // Nothing of ours leaks into the office but the exec error pipe (close-on-exec).
  for (int fd = 3; fd < 65536; ++fd)
    if (fd != errorPipe) close(fd);
  execve(argv[0], argv, envp);
  int error = errno;
  ssize_t ignored = write(errorPipe, &error, sizeof error);
  (void)ignored;
  _exit(127);
}

}  // namespace

bool OfficeProcess::Ended() const { return !std::filesystem::exists(directory / "profile"); }

std::string OfficeProcess::LastLogLine() const {
  std::ifstream log(directory / "soffice.log");
  std::string line, last;
  while (std::getline(log, line))
    if (!line.empty()) last = line;
  return last;
}

void OfficeProcess::MarkConnected() const { std::ofstream(directory / "connected").put('\n'); }

void OfficeProcess::Kill() const {
  kill(-processGroup, SIGKILL);
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
}

OfficeProcess StartOffice(const std::filesystem::path& programDir, const CalcOptions& options) {
  OfficeProcess office;
  office.directory = MakePrivateDirectory();
  office.pipeName = "perevod-" + RandomHex(16);

  std::vector<std::string> args = {
      "/bin/sh", "-c", kShellScript, "sh", office.directory.string(),
      (programDir / "soffice").string(),
      "-env:UserInstallation=" + FileUrl(office.directory / "profile"),
      "--accept=pipe,name=" + office.pipeName + ";urp;StarOffice.ComponentContext",
      "--norestore", "--nologo", "--nodefault", "--nolockcheck"};
  if (options.headless) args.emplace_back("--headless");
  std::vector<std::string> env = OfficeEnvironment(options.environment);
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);

  int errorPipe[2];
  if (pipe2(errorPipe, O_CLOEXEC) != 0)
    throw std::system_error(errno, std::generic_category(), "pipe");
  pid_t starter = fork();
  if (starter == 0) ExecDetached(argv.data(), envp.data(), errorPipe[1]);
  int forkError = errno;
  close(errorPipe[1]);
  if (starter < 0) {
    close(errorPipe[0]);
    std::filesystem::remove_all(office.directory);
    throw std::system_error(forkError, std::generic_category(), "fork");
  }
  int status = 0;
  while (waitpid(starter, &status, 0) < 0 && errno == EINTR) {
  }
  int execError = 0;
  ssize_t got;
  while ((got = read(errorPipe[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
  }
  close(errorPipe[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || got > 0) {
    std::filesystem::remove_all(office.directory);
    throw std::system_error(got > 0 ? execError : ECHILD, std::generic_category(),
                            "cannot start " + args[5]);
  }
  office.processGroup = starter;  // the session and group the starter made
  return office;
}

}  // namespace platform::libreoffice
