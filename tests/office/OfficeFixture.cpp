#include "tests/office/OfficeFixture.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

namespace office_test {

namespace {

std::vector<std::string> Entries(const std::string& directory) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(directory.c_str())) {
    while (dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    closedir(dir);
  }
  return names;
}

// What a file of /proc holds; empty once its process is gone (reading it then
// fails, which a stream would throw for).
std::string ReadSmallFile(const std::string& path) {
  std::string text;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
  close(fd);
  return got < 0 ? std::string() : text;
}

// The state letter of every thread of every process in the group, as the
// kernel reports it (R running, S sleeping, T stopped, ...).
std::vector<char> ThreadStates(pid_t group) {
  std::vector<char> states;
  for (const std::string& process : Entries("/proc")) {
    if (process.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string tasks = "/proc/" + process + "/task";
    for (const std::string& task : Entries(tasks)) {
      const std::string stat = ReadSmallFile(tasks + "/" + task + "/stat");
      // "pid (name) state parent group ...", where the name may hold anything.
      const std::size_t nameEnd = stat.rfind(')');
      if (nameEnd == std::string::npos) continue;  // gone meanwhile
      std::istringstream fields(stat.substr(nameEnd + 1));
      char state = 0;
      pid_t parent = 0, processGroup = 0;
      if (fields >> state >> parent >> processGroup && processGroup == group) states.push_back(state);
    }
  }
  return states;
}

bool Stopped(char state) { return state == 'T' || state == 't' || state == 'Z' || state == 'X'; }

}  // namespace

pid_t GroupOfProcessWith(const std::string& text) {
  for (const std::string& process : Entries("/proc")) {
    if (process.find_first_not_of("0123456789") != std::string::npos) continue;
    if (ReadSmallFile("/proc/" + process + "/cmdline").find(text) == std::string::npos) continue;
    const std::string stat = ReadSmallFile("/proc/" + process + "/stat");
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) continue;  // gone meanwhile
    std::istringstream fields(stat.substr(nameEnd + 1));
    char state = 0;
    pid_t parent = 0, processGroup = 0;
    if (fields >> state >> parent >> processGroup) return processGroup;
  }
  return 0;
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds within) {
  const auto deadline = std::chrono::steady_clock::now() + within;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Reaps what is left of the group, a child of ours as we are a subreaper.
bool AwaitGroupEnd(const OfficeProcess& office, std::chrono::milliseconds within) {
  const pid_t group = office.processGroup;
  return WaitFor(
      [group] {
        pid_t reaped;
        while ((reaped = waitpid(-group, nullptr, WNOHANG)) > 0) {
        }
        return reaped < 0 && kill(-group, 0) != 0;  // no child and no member left
      },
      within);
}

CalcOptions HeadlessOptions() {
  CalcOptions options;
  options.headless = true;
  return options;
}

void Signal(const OfficeProcess& office, int signal) { ASSERT_EQ(kill(-office.processGroup, signal), 0); }

void Stop(const OfficeProcess& office) {
  Signal(office, SIGSTOP);
  const bool stopped = WaitFor(
      [&] {
        const std::vector<char> states = ThreadStates(office.processGroup);
        return !states.empty() && std::all_of(states.begin(), states.end(), Stopped);
      },
      std::chrono::seconds(60));
  ASSERT_TRUE(stopped) << "the office's threads have not all stopped";
}

CalcApplication& OfficeTest::Start(const CalcOptions& options) {
  apps_.push_back(platform::libreoffice::CalcLauncher(options).Start());
  started_.push_back(apps_.back()->Process());
  return *apps_.back();
}

CalcApplication& OfficeTest::Open(const CalcOptions& options) {
  CalcApplication& app = Start(options);
  app.Show();
  app.AddWorkbook();
  return app;
}

void OfficeTest::TearDown() {
  std::vector<bool> quit;
  for (auto& app : apps_) {
    try {
      app->Quit();
      quit.push_back(true);
    } catch (const std::exception&) {
      quit.push_back(false);
    }
  }
  apps_.clear();
  for (std::size_t i = 0; i < started_.size(); ++i) {
    const OfficeProcess& office = started_[i];
    kill(-office.processGroup, SIGCONT);
    bool ended = i < quit.size() && quit[i] && AwaitGroupEnd(office, std::chrono::seconds(15));
    if (!ended) {
      office.Kill();
      EXPECT_TRUE(AwaitGroupEnd(office, std::chrono::seconds(10)));
    }
    std::error_code ignored;
    std::filesystem::remove_all(office.directory, ignored);
  }
  started_.clear();
}

}  // namespace office_test

int main(int argc, char** argv) {
  // The offices leave our process tree by design; as a subreaper this test
  // inherits them, can wait for them, and ctest's timeout kills them with it.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
