// The office part as the program loads it: a module found by its path, the
// office's private libraries found at run time. This test program is linked
// with none of the office's libraries and has no library search path.
#include <gtest/gtest.h>

#include <string>

#include "platform/LibreOfficeCalc.h"

namespace {

TEST(CalcModule, LoadsWithTheOfficesLibrariesAndGivesALauncher) {
  ASSERT_TRUE(platform::LibreOfficeInstalled());
  for (int load = 0; load < 2; ++load) EXPECT_NE(platform::LoadLibreOfficeLauncher(PEREVOD_CALC_MODULE), nullptr);
}

TEST(CalcModule, MissingModuleIsAnErrorNamingIt) {
  try {
    platform::LoadLibreOfficeLauncher("/nonexistent/perevod-calc.so");
    ADD_FAILURE() << "no error";
  } catch (const sheet::AutomationError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/perevod-calc.so"), std::string::npos) << e.what();
  }
}

}  // namespace
