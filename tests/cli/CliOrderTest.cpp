// Rows come out in input order and the same whatever the thread count and
// however the input arrives in pieces.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "CliTestSupport.h"
#include "geodesy/NumberText.h"
#include "sheet/AngleText.h"

using namespace cli_test;

namespace {

// Random points with a bad row now and then; about 30 blocks of input.
std::string GeneratedPoints(int rows) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> latitude(40, 70), longitude(60, 66), height(0, 500);
  std::string text = "B,L,H,Bsk,Lsk,Hsk,X,Y,name\n";
  char line[128];
  for (int i = 0; i < rows; ++i) {
    if (i % 9973 == 5000) {
      text += "55.1,north,1,,,,,,bad " + std::to_string(i) + "\r\n";
      continue;
    }
    std::snprintf(line, sizeof line, "%.8f,%.8f,%.3f,,,,,,p%d\n", latitude(random),
                  longitude(random), height(random), i);
    text += line;
  }
  return text;
}

TEST(CliOrder, OutputDoesNotDependOnThreadsOrReadSizes) {
  const std::string input = GeneratedPoints(100000);
  cli::BatchOptions options;
  options.settings = DefaultSettings();
  options.header = true;
  options.keepGoing = true;
  options.threads = 1;
  const BatchOutput single = RunInMemory(input, options);
  ASSERT_EQ(single.summary.rows, 100000u);
  ASSERT_EQ(single.summary.badRows, 10u);
  ASSERT_EQ(single.messages.size(), 10u);
  EXPECT_EQ(single.messages.front(),
            "-:5002:6: 'north' is not a valid floating point value");
  // Every row keeps its name, in order.
  std::size_t at = 0;
  for (int i = 0; i < 100000; i += 997) {
    at = single.text.find(",p" + std::to_string(i) + "\n", at);
    ASSERT_NE(at, std::string::npos) << i;
  }

  for (const unsigned threads : {2u, 7u, 16u}) {
    options.threads = threads;
    const BatchOutput parallel = RunInMemory(input, options, {4093, 1, 70000, 17});
    EXPECT_EQ(parallel.text, single.text) << threads << " threads";
    EXPECT_EQ(parallel.messages, single.messages) << threads << " threads";
  }
}

// The same for the commands that append, reading angles in degrees, minutes
// and seconds and taking each row's zone from its longitude or its Y.
TEST(CliOrder, AppendingCommandsDoNotDependOnThreadsOrReadSizes) {
  constexpr sheet::NumberFormat kSeconds{sheet::NumberFormat::Kind::Fixed, 8, 5};
  std::mt19937_64 random(12);
  std::uniform_real_distribution<double> latitude(-70, 70), longitude(-180, 180), height(0, 500);
  std::string input;
  for (int i = 0; i < 30000; ++i) {
    input += "p" + std::to_string(i) + ";" + sheet::FormatDmsAngle(latitude(random), kSeconds) + ";" +
             sheet::FormatDmsAngle(longitude(random), kSeconds) + ";" +
             geodesy::FormatFixed(height(random), 8, 3) + "\n";
  }
  cli::BatchOptions toPlane;
  toPlane.conversion = cli::Conversion::WgsToPlane;
  toPlane.settings = DefaultSettings();
  toPlane.direction.zone = {sheet::ZoneRule::FromLongitude, std::nullopt, true};
  toPlane.direction.columns = {"2", "3", "4"};
  cli::BatchOptions toWgs;
  toWgs.conversion = cli::Conversion::PlaneToWgs;
  toWgs.settings = DefaultSettings();
  toWgs.direction.zone = {sheet::ZoneRule::FromY, std::nullopt, true};
  toWgs.direction.anglesWritten = sheet::AngleForm::Dms;
  toWgs.direction.columns = {"5", "6", "4"};

  toPlane.threads = 1;
  const BatchOutput plane = RunInMemory(input, toPlane);
  ASSERT_EQ(plane.summary.badRows, 0u) << plane.messages.front();
  toWgs.threads = 1;
  const BatchOutput wgs = RunInMemory(plane.text, toWgs);
  ASSERT_EQ(wgs.summary.badRows, 0u) << wgs.messages.front();
  for (const unsigned threads : {3u, 16u}) {
    toPlane.threads = threads;
    toWgs.threads = threads;
    EXPECT_EQ(RunInMemory(input, toPlane, {4093, 1, 70000, 17}).text, plane.text) << threads;
    EXPECT_EQ(RunInMemory(plane.text, toWgs, {65536, 3, 9000}).text, wgs.text) << threads;
  }
}

TEST(CliOrder, StopsAtTheFirstBadRowInInputOrder) {
  // With many threads a later block may fail first; the run still reports the
  // earliest bad row and writes exactly the rows before it.
  std::string input;
  for (int i = 0; i < 60000; ++i)
    input += i == 41000 || i == 50000 ? "55.1,x,1\n" : "55.1,61.6,150\n";
  cli::BatchOptions options;
  options.settings = DefaultSettings();
  options.threads = 8;
  const BatchOutput out = RunInMemory(input, options);
  EXPECT_TRUE(out.summary.stopped);
  EXPECT_EQ(out.messages, std::vector<std::string>{
                              "-:41001:6: 'x' is not a valid floating point value"});
  EXPECT_EQ(std::count(out.text.begin(), out.text.end(), '\n'), 41000);
}

TEST(CliOrder, LinesOfVeryManyFieldsComeOutWholeAndInOrder) {
  // Enough wide lines to fill what may be in flight, between common rows: the
  // blocks held back while they are converted must lose and reorder nothing.
  std::string input;
  for (int i = 0; i < 60; ++i) {
    input += "55.1,61.6," + std::to_string(i) + "\n";
    if (i % 3 == 0) input += "55.2,61.7," + std::to_string(i) + std::string(900000, ',') + "\n";
  }
  cli::BatchOptions options;
  options.conversion = sheet::Command::WgsToPlane;
  options.settings = DefaultSettings();
  options.threads = 1;
  const BatchOutput single = RunInMemory(input, options);
  ASSERT_TRUE(single.messages.empty()) << single.messages.front();
  ASSERT_EQ(single.summary.rows, 80u);
  for (const unsigned threads : {3u, 16u}) {
    options.threads = threads;
    const BatchOutput parallel = RunInMemory(input, options, {65536, 1000003, 7});
    EXPECT_TRUE(parallel.text == single.text) << threads << " threads";
    EXPECT_EQ(parallel.summary.rows, 80u);
  }
}

}  // namespace
