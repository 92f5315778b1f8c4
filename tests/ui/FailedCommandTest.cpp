// A command that fails shows its error and leaves the window working.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/Windows.h"

namespace {

TEST(HandlerGuard, FailedCommandLeavesTheWindowWorking) {
  Windows w;
  w.Click("Button2");
  w.Click("Button1");
  w.Click("Button2");
  EXPECT_EQ(w.errors.texts, std::vector<std::string>{"'Edit10' is not a valid floating point value."});
  EXPECT_EQ(w.Text("Edit3"), "9.35211");
}

}  // namespace
