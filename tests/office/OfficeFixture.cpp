#include "tests/office/OfficeFixture.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace office_test {

namespace {

// Reaps what is left of the group; false if some of it still runs at the deadline.
bool AwaitGroupEnd(pid_t group, std::chrono::milliseconds within) {
  auto deadline = std::chrono::steady_clock::now() + within;
  for (;;) {
    pid_t reaped;
    while ((reaped = waitpid(-group, nullptr, WNOHANG)) > 0) {
    }
    if (reaped < 0 && kill(-group, 0) != 0) return true;  // no child and no member left
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

CalcOptions HeadlessOptions() {
  CalcOptions options;
  options.headless = true;
  return options;
}

void Signal(const OfficeProcess& office, int signal) { ASSERT_EQ(kill(-office.processGroup, signal), 0); }

CalcApplication& OfficeTest::Open(const CalcOptions& options) {
  apps_.push_back(platform::libreoffice::CalcLauncher(options).Start());
  CalcApplication& app = *apps_.back();
  started_.push_back(app.Process());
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
    bool ended = i < quit.size() && quit[i] && AwaitGroupEnd(office.processGroup, std::chrono::seconds(15));
    if (!ended) {
      kill(-office.processGroup, SIGKILL);
      EXPECT_TRUE(AwaitGroupEnd(office.processGroup, std::chrono::seconds(10)));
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
