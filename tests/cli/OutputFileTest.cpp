// What the signal handler is told of an output's temporary files: a name only
// once it is made, since a name not yet made may be another's file.
#include "cli/OutputFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliTestSupport.h"

using namespace cli_test;

namespace {

TEST(OutputFile, TellsATemporaryNameOnlyOnceItIsMade) {
  ScratchDirectory dir;
  dir.Write("out.csv", "earlier results\n");
  CheckedNames names;
  {
    // Replacing a file renames a named temporary over it.
    cli::OutputFile output(dir.Path("out.csv"), names);
    output.sink().Write("new results\n");
    output.Commit();
  }
  EXPECT_EQ(dir.Read("out.csv"), "new results\n");
  ASSERT_FALSE(names.told.empty());
  for (const CheckedNames::Told& told : names.told) EXPECT_TRUE(told.existed) << told.path;
}

}  // namespace
