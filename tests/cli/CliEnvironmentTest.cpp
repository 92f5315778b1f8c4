// perevod-cli's conversions give the exact path's bytes in whatever
// floating-point environment they run: a rounding mode, an x87 precision,
// flush-to-zero or denormals-are-zero set, a fault flag up (through
// cli-in-environment, as a program cannot be started in one), and the
// version says whether the fast path is on.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "tests/cli/CliTestSupport.h"
#include "tests/support/FloatingPointEnvironment.h"

namespace {

using cli_test::ProgramRun;
using cli_test::ScratchDirectory;

// Seeded rows of the region: B, L, H, with L from west to east (a fixed axial
// meridian refuses a point more than 11 degrees from it); and X, Y with the
// zone number in front.
std::string GeodeticRows(double west = 19, double east = 190) {
  std::mt19937_64 random(20270104);
  std::uniform_real_distribution<double> b(35, 82), l(west, east), h(-100, 5000);
  std::string rows;
  char line[96];
  for (int i = 0; i < 20000; ++i) {
    std::snprintf(line, sizeof line, "%.9f,%.9f,%.3f\n", b(random), l(random), h(random));
    rows += line;
  }
  return rows;
}

std::string ZonedPlaneRows() {
  std::mt19937_64 random(20270105);
  std::uniform_real_distribution<double> x(3.9e6, 8.1e6), y(1e5, 9e5), h(0, 500);
  std::uniform_int_distribution<int> zone(4, 32);
  std::string rows;
  char line[96];
  for (int i = 0; i < 20000; ++i) {
    std::snprintf(line, sizeof line, "%.2f,%d%09.2f,%.3f\n", x(random), zone(random), y(random), h(random));
    rows += line;
  }
  return rows;
}

ProgramRun RunInEnvironment(const ScratchDirectory& dir, const std::string& environment,
                            const std::string& arguments, const std::string& input, bool exact) {
  dir.Write("in", input);
  const std::string command = std::string(exact ? "PEREVOD_EXACT=1 " : "env -u PEREVOD_EXACT ") +
                              "'" CLI_IN_ENVIRONMENT "' '" + environment + "' " + arguments + " <'" +
                              dir.Path("in") + "' >'" + dir.Path("out") + "' 2>'" + dir.Path("err") + "'";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir.Read("out"), dir.Read("err")};
}

class CliEnvironment : public testing::TestWithParam<perevod_test::EnvironmentCase> {};

TEST_P(CliEnvironment, NoByteDiffersFromTheExactPath) {
  const std::string geodetic = GeodeticRows(), zoned = ZonedPlaneRows();
  const std::string near63 = GeodeticRows(57, 69), near37 = GeodeticRows(31.5, 43.5);
  struct Run {
    const char* arguments;
    const std::string& input;
  };
  const Run runs[] = {
      {"wgs-to-sk42 --zone auto --threads 2", geodetic},
      {"wgs-to-sk42 --axial-meridian 63 --angles dms", near63},
      {"sk42-to-wgs", geodetic},
      {"sk42-to-plane --zone auto --zone-prefix", geodetic},
      {"wgs-to-plane --axial-meridian 37.5", near37},
      {"plane-to-wgs --zone-prefix --columns 1,2,3 --threads 2", zoned},
      {"plane-to-sk42 --zone-prefix --angles dms", zoned},
  };
  ScratchDirectory dir;
  const std::string name(GetParam().name);
  for (const Run& run : runs) {
    SCOPED_TRACE(run.arguments);
    const ProgramRun fast = RunInEnvironment(dir, name, run.arguments, run.input, false);
    const ProgramRun exact = RunInEnvironment(dir, name, run.arguments, run.input, true);
    ASSERT_EQ(exact.exitCode, 0) << exact.err;
    EXPECT_EQ(fast.exitCode, exact.exitCode) << fast.err;
    EXPECT_EQ(fast.err, exact.err);
    EXPECT_EQ(fast.out.size(), exact.out.size());
    std::size_t differing = 0, line = 0, start = 0;
    for (std::size_t i = 0; i < fast.out.size() && i < exact.out.size(); ++i)
      if (fast.out[i] == '\n') {
        if (fast.out.compare(start, i - start, exact.out, start, i - start) != 0) ++differing;
        ++line;
        start = i + 1;
      }
    EXPECT_EQ(differing, 0u) << "of " << line << " rows";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CliEnvironment, testing::ValuesIn(perevod_test::kEnvironmentCases),
                         [](const testing::TestParamInfo<perevod_test::EnvironmentCase>& info) {
                           std::string name;
                           for (const char c : info.param.name) name += std::isalnum(c) ? c : '_';
                           return name;
                         });

TEST(CliVersion, SaysWhetherTheFastPathIsOn) {
  ScratchDirectory dir;
  const ProgramRun on = dir.Run("--version");
  EXPECT_EQ(on.out.substr(on.out.find('\n') + 1), "fast path: on\n");
  const ProgramRun off = dir.Run("--version", "", "PEREVOD_EXACT=1");
  EXPECT_EQ(off.out.substr(off.out.find('\n') + 1), "fast path: off: PEREVOD_EXACT is set\n");
}

}  // namespace
