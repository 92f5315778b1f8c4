// Forward plane results that are no point of a zone are errors for their rows,
// on every route, and a fixed zone takes each row on its own side of the
// antimeridian and of Greenwich.
#include <gtest/gtest.h>

#include <string>

#include "tests/cli/CliTestSupport.h"

namespace {

using cli_test::ProgramRun;
using cli_test::ScratchDirectory;

const std::string kBeyondSeries = "degrees within which the plane series holds to 1 m";

TEST(CliPlaneLimits, AFixedZoneTakesTheAxialMeridianNearestTheRow) {
  struct Case {
    std::string zone;
    std::string point;
    std::string meridian;  // the axial meridian the row must take
  };
  const Case cases[] = {
      {"60", "51.5,0.5", "-3"},        // London in zone 60, east of Greenwich
      {"60", "55.5,-1", "-3"},
      {"30", "64.5,-179.5", "-183"},   // Chukotka in zone 30, west of the antimeridian
      {"31", "64.5,179.5", "183"},
      {"32", "66.5,-171.5", "-171"},
      {"11", "55.1,61.6", "63"},
  };
  ScratchDirectory dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone + " " + c.point);
    const ProgramRun zone = dir.Run("sk42-to-plane --zone " + c.zone, c.point + "\n");
    const ProgramRun meridian = dir.Run("sk42-to-plane --axial-meridian " + c.meridian, c.point + "\n");
    ASSERT_EQ(zone.exitCode, 0) << zone.err;
    EXPECT_EQ(zone.out, meridian.out);
  }
}

TEST(CliPlaneLimits, AForwardRowThatIsNoPointOfTheZoneIsRefused) {
  struct Case {
    std::string arguments;
    std::string row;
    std::string message;  // empty: converted
  };
  const std::string beyond = "beyond the 11 " + kBeyondSeries;
  const Case cases[] = {
      {"sk42-to-plane --axial-meridian 360", "61.5,61.5",
       "longitude 61.5 is 298.5 degrees from the axial meridian 360, " + beyond},
      {"sk42-to-plane --axial-meridian 63", "70,74", ""},  // on the limit
      {"sk42-to-plane --axial-meridian 63", "70,74.5",
       "longitude 74.5 is 11.5 degrees from the axial meridian 63, " + beyond},
      {"sk42-to-plane --axial-meridian 63", "70,51.5",
       "longitude 51.5 is 11.5 degrees from the axial meridian 63, " + beyond},
      {"sk42-to-plane --axial-meridian 63", "0,66", ""},
      // Y beyond the eastings: a plane point still, with no room for a zone number.
      {"sk42-to-plane --axial-meridian 63", "0,73", ""},
      {"sk42-to-plane --axial-meridian 63", "0,53", ""},
      {"sk42-to-plane --axial-meridian 63 --zone-prefix", "0,73",
       "Y 1618947.41 is not from 0 to 999999.99, so the zone number cannot be written in front of it"},
      {"sk42-to-plane --axial-meridian 63", "95,63",
       "latitude 95 is beyond 90 degrees; it has no plane coordinates"},
      {"sk42-to-plane --axial-meridian 63", "1e308,63",
       "latitude 1E308 is beyond 90 degrees; it has no plane coordinates"},
      {"wgs-to-sk42 --zone 11", "55.1,37.6,150",
       "longitude 37.6018386337802 is 25.3981613662198 degrees from the axial meridian 63, " + beyond},
      {"wgs-to-plane --zone 11", "55.1,37.6,150",
       "longitude 37.6018386337802 is 25.3981613662198 degrees from the axial meridian 63, " + beyond},
      {"wgs-to-plane --zone 7", "55.1,37.6,150", ""},
  };
  ScratchDirectory dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments + " " + c.row);
    const ProgramRun run = dir.Run(c.arguments + " --keep-going", c.row + "\n");
    if (c.message.empty()) {
      EXPECT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.err, "perevod-cli: -:1: " + c.message + "\n1 of 1 rows could not be converted\n");
    }
  }
  // --zone auto takes every longitude within 3 degrees of its meridian.
  const ProgramRun automatic =
      dir.Run("sk42-to-plane --zone auto", "0,0\n0,-179.9999\n89.9,179.9999\n-89.9,2.9999\n0,-3\n");
  EXPECT_EQ(automatic.exitCode, 0) << automatic.err;
}

// A GIS output gets no point for a refused row, instead of one with a wrong
// zone in front of its easting.
TEST(CliPlaneLimits, AGisOutputHasNoPointForARefusedRow) {
  ScratchDirectory dir;
  dir.Write("points.geojson", R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"name":"P1"},"geometry":{"type":"Point","coordinates":[37.6173,55.7558,156.4]}}]})");
  ProgramRun run = dir.Run("wgs-to-plane --zone 1 --keep-going points.geojson -o out.geojson");
  if (run.err.find("GIS") != std::string::npos && run.err.find("beyond") == std::string::npos)
    GTEST_SKIP() << "no GIS module: " << run.err;
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("FID 0: longitude 37.6191735587157 is 34.6191735587157 degrees from the "
                         "axial meridian 3, beyond the 11 " + kBeyondSeries),
            std::string::npos)
      << run.err;
  const std::string refused = dir.Read("out.geojson");
  EXPECT_NE(refused.find("\"geometry\": null"), std::string::npos) << refused;
  EXPECT_EQ(refused.find("coordinates"), std::string::npos) << refused;

  // In its own zone the point has its zone in front of its easting.
  run = dir.Run("wgs-to-plane --zone 7 points.geojson -o out.geojson");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(dir.Read("out.geojson").find("\"coordinates\": [ 7413305.5"), std::string::npos)
      << dir.Read("out.geojson");
}

}  // namespace
