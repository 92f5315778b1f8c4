#include "platform/libreoffice/OfficeProcess.h"

#include "platform/libreoffice/FileUrl.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace platform::libreoffice {
namespace {

// Starts the office in the background and returns at once, so that the
// office is not our child; the background shell runs it, then removes its
// profile and, once we have connected, the whole directory. Arguments: the
// directory, "tied" or "free", then the office's command line. The group's
// id goes into the directory, for the remover (kRemoverScript) and for the
// next start, should the group be killed. A tied office has a watcher in its
// group that reads the pipe on descriptor 3 until its write end closes, then
// kills the group, itself included.
constexpr const char* kOfficeScript =
    "dir=$1 tie=$2; shift 2\n"
    "echo $$ >\"$dir/group\"\n"
    "if [ \"$tie\" = tied ]; then\n"
    "  (read -r _; kill -s KILL 0) <&3 &\n"
    "fi\n"
    "(\n"
    "  \"$@\" </dev/null >\"$dir/soffice.log\" 2>&1\n"
    "  rm -rf -- \"$dir/profile\"\n"
    "  if [ -e \"$dir/connected\" ]; then rm -rf -- \"$dir\"; fi\n"
    ") 3<&- &\n";

// Of a tied office, in a session of its own: when the pipe on descriptor 3
// closes, waits (at most ten seconds) for the office's group to be gone, then
// removes the directory and what else the office may have left. Arguments:
// the directory, then those files.
constexpr const char* kRemoverScript =
    "dir=$1; shift\n"
    "(\n"
    "  read -r _ <&3\n"
    "  group=\n"
    "  read -r group 2>/dev/null <\"$dir/group\"\n"
    "  tries=0\n"
    "  while [ -n \"$group\" ] && [ $tries -lt 100 ] && kill -0 \"-$group\" 2>/dev/null; do\n"
    "    sleep 0.1; tries=$((tries + 1))\n"
    "  done\n"
    "  rm -rf -- \"$dir\" \"$@\"\n"
    ") &\n";

// The sockets the office may have made for its pipe, which it removes only
// when it ends on its own: the office's runtime puts them in the first of
// these directories it may write to.
std::vector<std::string> PipeSockets(const std::string& pipeName) {
  const std::string name = "/OSL_PIPE_" + std::to_string(getuid()) + "_" + pipeName;
  return {"/tmp" + name, "/var/tmp" + name};
}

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

std::string TemporaryDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

constexpr std::string_view kDirectoryPrefix = "perevod-calc-";

// Ours, and its group gone: a directory without a group file is one being
// made, or one whose office has not started yet.
void RemoveDeadOfficeDirectories() {
  std::error_code error;
  for (const std::filesystem::directory_entry& entry :
       std::filesystem::directory_iterator(TemporaryDirectory(), error)) {
    if (entry.path().filename().string().rfind(kDirectoryPrefix, 0) != 0) continue;
    struct stat status;
    if (lstat(entry.path().c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != getuid()) continue;
    std::ifstream file(entry.path() / "group");
    pid_t group = 0;
    if (!(file >> group) || group <= 1) continue;
    if (kill(-group, 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

std::filesystem::path MakePrivateDirectory() {
  std::string pattern = TemporaryDirectory() + "/" + std::string(kDirectoryPrefix) + "XXXXXX";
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

// Whether this machine has the locale, with UTF-8 as its character set; a
// locale that is named but not generated leaves the office with ASCII.
bool NamesUtf8(const std::string& locale) {
  const locale_t named = newlocale(LC_CTYPE_MASK, locale.empty() ? "C" : locale.c_str(), locale_t{});
  if (named == locale_t{}) return false;
  const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, named), "UTF-8") == 0;
  freelocale(named);
  return utf8;
}

// Names reach the office as UTF-8 URLs, and it writes file names in its
// locale's character set: without a UTF-8 one (no locale at all, as under
// cron, or one this machine has not generated) a sheet called «Второй» cannot
// name the file it is exported to. Such an office gets C.UTF-8's character
// set; its other categories stay as they were. given: the entries set for the
// office on top of our environment.
std::vector<std::string> Utf8FileNames(const std::vector<std::string>& given) {
  const auto variable = [&](const std::string& name) {
    for (const std::string& entry : given)
      if (entry.compare(0, name.size() + 1, name + "=") == 0) return entry.substr(name.size() + 1);
    const char* value = std::getenv(name.c_str());
    return std::string(value ? value : "");
  };
  const std::string all = variable("LC_ALL"), ctype = variable("LC_CTYPE"), lang = variable("LANG");
  const std::string& effective = !all.empty() ? all : !ctype.empty() ? ctype : lang;
  if (NamesUtf8(effective)) return {};
  std::vector<std::string> names = {"LC_CTYPE=C.UTF-8"};
  // LC_ALL would override it; what it chose for the rest goes on through LANG.
  if (!all.empty()) names.insert(names.end(), {"LC_ALL=", "LANG=" + all});
  return names;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Runs argv in a session of its own (so that it outlives us and can be ended
// as one group), with /dev/null for its standard streams, passed (when not
// negative) as descriptor 3 and none of our other descriptors; returns its
// process id once it has exited.
pid_t SpawnDetached(char* const* argv, char* const* envp, int passed = -1) {
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2; ++fd) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
  if (passed >= 0) posix_spawn_file_actions_adddup2(&actions, passed, 3);
  posix_spawn_file_actions_addclosefrom_np(&actions, passed >= 0 ? 4 : 3);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv, envp);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) throw std::system_error(error, std::generic_category(), std::string("cannot start ") + argv[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::system_error(ECHILD, std::generic_category(), std::string("cannot start ") + argv[0]);
  return pid;
}

}  // namespace

Descriptor::~Descriptor() { ::close(fd_); }

bool OfficeProcess::Ended() const { return !std::filesystem::exists(directory / "profile"); }

bool OfficeProcess::Stopped() const {
  std::error_code error;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream file(entry.path() / "stat");
    std::string stat;
    std::getline(file, stat);
    // "pid (name) state parent group ...", where the name may hold anything.
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) continue;  // gone meanwhile
    std::istringstream fields(stat.substr(nameEnd + 1));
    char state = 0;
    pid_t parent = 0, processGroup = 0;
    const bool member = fields >> state >> parent >> processGroup && processGroup == this->processGroup;
    if (member && (state == 'T' || state == 't')) return true;
  }
  return false;
}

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
  for (const std::string& socket : PipeSockets(pipeName)) std::filesystem::remove(socket, ignored);
}

bool OfficeProcess::AwaitEnd(std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!Ended() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return Ended();
}

OfficeProcess StartOffice(const std::filesystem::path& programDir, const CalcOptions& options) {
  OfficeProcess office;
  RemoveDeadOfficeDirectories();
  office.directory = MakePrivateDirectory();
  office.pipeName = "perevod-" + RandomHex(16);

  std::vector<std::string> args = {
      "/bin/sh", "-c", kOfficeScript, "sh", office.directory.string(),
      options.endsWithThisProcess ? "tied" : "free",
      (programDir / "soffice").string(),
      "-env:UserInstallation=" + FileUrl(office.directory / "profile"),
      "--accept=pipe,name=" + office.pipeName + ";urp;StarOffice.ComponentContext",
      "--norestore", "--nologo", "--nodefault", "--nolockcheck"};
  if (options.headless) args.emplace_back("--headless");
  const std::string soffice = args[6];
  if (access(soffice.c_str(), X_OK) != 0) {
    const int error = errno;
    std::filesystem::remove_all(office.directory);
    throw std::system_error(error, std::generic_category(), "cannot start " + soffice);
  }
  // The office's temporary files go into its directory too, and with it.
  std::vector<std::string> extra = Utf8FileNames(options.environment);
  extra.push_back("TMPDIR=" + office.directory.string());
  extra.insert(extra.end(), options.environment.begin(), options.environment.end());
  std::vector<std::string> env = OfficeEnvironment(extra);
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);
  try {
    if (!options.endsWithThisProcess) {
      office.processGroup = SpawnDetached(argv.data(), envp.data());  // the session's and group's id
      return office;
    }
    // Only we hold the write end; the watchers hold the read end.
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "cannot create a pipe");
    const Descriptor readEnd(ends[0]);
    office.lifeline = std::make_shared<const Descriptor>(ends[1]);
    // The remover first: whenever we end from now on, the directory goes.
    std::vector<std::string> removerArgs = {"/bin/sh", "-c", kRemoverScript, "sh", office.directory.string()};
    for (const std::string& socket : PipeSockets(office.pipeName)) removerArgs.push_back(socket);
    std::vector<char*> removerArgv = Pointers(removerArgs);
    SpawnDetached(removerArgv.data(), envp.data(), readEnd.fd());
    office.processGroup = SpawnDetached(argv.data(), envp.data(), readEnd.fd());
  } catch (...) {
    std::filesystem::remove_all(office.directory);
    throw;
  }
  return office;
}

}  // namespace platform::libreoffice
