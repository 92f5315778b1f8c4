// What the signal handler is told of a staged output: its directory's name
// only once the directory is made, since the pattern it is made from, or a
// name not yet made, may be another's.
#include "cli/StagedOutput.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "CliTestSupport.h"

using namespace cli_test;

namespace {

class CheckedNames final : public cli::TemporaryNames {
 public:
  void Named(const std::string& path) override {
    struct stat st {};
    told.push_back({path, ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)});
  }
  void Unnamed() override {}

  struct Told {
    std::string path;
    bool existed;
  };
  std::vector<Told> told;
};

TEST(StagedOutput, TellsItsDirectoryOnlyOnceItIsMade) {
  ScratchDirectory dir;
  CheckedNames names;
  {
    const cli::StagedOutput staged(dir.Path("out.gpkg"), names);
    ASSERT_FALSE(names.told.empty());
    for (const CheckedNames::Told& told : names.told) EXPECT_TRUE(told.existed) << told.path;
  }
  EXPECT_TRUE(dir.Names().empty());
}

}  // namespace
