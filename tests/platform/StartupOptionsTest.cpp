// The window program's command line before Qt starts: --help and --version
// need no display, and without a display the program says so in one line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/StartupOptions.h"

namespace {

struct Case {
  std::vector<std::string> args;
  // The display variables; null leaves one unset.
  const char* display;
  const char* wayland;
  const char* platform;
  std::optional<int> status;
  const char* outStart;
  const char* errStart;
};

void SetOrUnset(const char* name, const char* value) {
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

TEST(StartupOptions, HelpVersionAndTheDisplay) {
  const char* noDisplay = "perevod: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); ";
  const std::vector<Case> cases{
      {{"--help"}, nullptr, nullptr, nullptr, 0, "Usage: perevod [--help | --version]", ""},
      {{"-h"}, ":0", nullptr, nullptr, 0, "Usage: perevod", ""},
      {{"-style", "fusion", "--version"}, nullptr, nullptr, nullptr, 0, "perevod " PEREVOD_VERSION "\n", ""},
      {{}, ":0", nullptr, nullptr, std::nullopt, "", ""},
      {{}, nullptr, "wayland-0", nullptr, std::nullopt, "", ""},
      {{}, nullptr, nullptr, "offscreen", std::nullopt, "", ""},
      {{"-platform", "offscreen"}, nullptr, nullptr, nullptr, std::nullopt, "", ""},
      {{}, nullptr, nullptr, nullptr, 1, "", noDisplay},
      {{}, "", "", "", 1, "", noDisplay},
      {{"-style", "fusion"}, nullptr, nullptr, nullptr, 1, "", noDisplay},
  };
  for (const auto& c : cases) {
    SetOrUnset("DISPLAY", c.display);
    SetOrUnset("WAYLAND_DISPLAY", c.wayland);
    SetOrUnset("QT_QPA_PLATFORM", c.platform);
    std::vector<std::string> args{"perevod"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::ostringstream out, err;
    std::string name;
    for (const auto& arg : c.args) name += arg + " ";

    EXPECT_EQ(platform::HandleStartupOptions(static_cast<int>(args.size()), argv.data(), out, err), c.status)
        << name;
    EXPECT_EQ(out.str().rfind(c.outStart, 0), 0u) << name << out.str();
    EXPECT_EQ(err.str().rfind(c.errStart, 0), 0u) << name << err.str();
    if (*c.errStart) {
      EXPECT_EQ(err.str().find('\n'), err.str().size() - 1) << "one line: " << err.str();
    } else {
      EXPECT_EQ(err.str(), "") << name;
    }
    if (!*c.outStart) {
      EXPECT_EQ(out.str(), "") << name;
    }
  }
}

}  // namespace
