// What the signal handler is told of a staged output: its directory's name
// only once the directory is made, since the pattern it is made from, or a
// name not yet made, may be another's.
#include "cli/StagedOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliTestSupport.h"

using namespace cli_test;

namespace {

TEST(StagedOutput, TellsItsDirectoryOnlyOnceItIsMade) {
  ScratchDirectory dir;
  CheckedNames names;
  {
    const cli::StagedOutput staged(dir.Path("out.gpkg"), names);
    ASSERT_FALSE(names.told.empty());
    for (const CheckedNames::Told& told : names.told)
      EXPECT_TRUE(told.existed && told.directory) << told.path;
  }
  EXPECT_TRUE(dir.Names().empty());
}

}  // namespace
