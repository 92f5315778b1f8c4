// perevod-cli over GIS files as users have them: receiver GPX without
// heights, layers whose CRS QGIS wrote as a PROJ string or that have none,
// Shapefiles without their table, files that are not what they say, text
// that is not UTF-8. The fixtures are written here or made by GDAL's ogr2ogr.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/cli/CliTestSupport.h"

namespace {

using cli_test::ProgramRun;
using cli_test::ScratchDirectory;

// GDAL's ogr2ogr with these arguments, in the directory; its error output
// for the failure.
::testing::AssertionResult Ogr2ogr(const ScratchDirectory& dir, const std::string& arguments) {
  const std::string line =
      "cd '" + dir.Path("") + "' && ogr2ogr " + arguments + " 2>ogr2ogr.err && rm ogr2ogr.err";
  const int status = std::system(line.c_str());
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "ogr2ogr " << arguments << ": "
                                       << dir.Read("ogr2ogr.err");
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The values of a CSV text's column by its header's name (no field quoted).
std::vector<std::string> Column(const std::string& csv, const std::string& name) {
  std::vector<std::vector<std::string>> lines;
  std::size_t start = 0;
  while (start < csv.size()) {
    std::size_t end = csv.find('\n', start);
    if (end == std::string::npos) end = csv.size();
    std::vector<std::string>& fields = lines.emplace_back();
    for (std::size_t at = start;; ) {
      const std::size_t comma = std::min(csv.find(',', at), end);
      fields.push_back(csv.substr(at, comma - at));
      if (comma == end) break;
      at = comma + 1;
    }
    start = end + 1;
  }
  std::vector<std::string> values;
  if (lines.empty()) return values;
  const auto column = std::find(lines[0].begin(), lines[0].end(), name) - lines[0].begin();
  for (std::size_t i = 1; i < lines.size(); ++i)
    if (column < static_cast<long>(lines[i].size())) values.push_back(lines[i][column]);
  return values;
}

class GisInputs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v ogr2ogr >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "ogr2ogr (Debian: gdal-bin) makes the fixtures";
  }

  // The layer "pts" of points read from a CSV of x,y (and z) columns, in the CRS.
  void MakeLayer(const std::string& name, const std::string& csv, const std::string& crs,
                 const std::string& more = "") {
    dir.Write(name + ".csv", csv);
    ASSERT_TRUE(Ogr2ogr(dir, more + " -nln pts -oo X_POSSIBLE_NAMES=x -oo Y_POSSIBLE_NAMES=y " +
                                 (crs.empty() ? "" : "-a_srs '" + crs + "' ") + "'" + name +
                                 "' '" + name + ".csv'"));
  }

  ScratchDirectory dir;
};

// A waypoint without <ele> (a receiver's export) is a point without height:
// H is 0, as for a 2D point, and said so. A GPX written from points with
// heights gives each waypoint its <ele>; one whose H was taken as 0 gets none.
TEST_F(GisInputs, GpxWaypointHeightsAreReadAndWrittenAsEle) {
  dir.Write("receiver.gpx", R"(<?xml version="1.0"?>
<gpx version="1.1" creator="receiver" xmlns="http://www.topografix.com/GPX/1/1">
<wpt lat="55.7558" lon="37.6173"><name>P1</name></wpt>
<wpt lat="55.2014" lon="38.0125"><ele>120.75</ele><name>P2</name></wpt>
</gpx>
)");
  dir.Write("points.csv", "name,B,L,H\nP1,55.7558,37.6173,0\nP2,55.2014,38.0125,120.75\n");
  const ProgramRun text = dir.Run("wgs-to-sk42 --zone 7 --header --columns B,L,H points.csv");
  ASSERT_EQ(text.exitCode, 0) << text.err;

  ProgramRun run = dir.Run("wgs-to-sk42 --zone 7 --layer waypoints receiver.gpx -o out.csv");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Contains(run.err, "receiver.gpx: layer 'waypoints': 1 points have no height"))
      << run.err;
  EXPECT_EQ(Column(dir.Read("out.csv"), "H_SK42"), Column(text.out, "H_SK42"));
  EXPECT_EQ(Column(text.out, "H_SK42").size(), 2u);

  struct Case {
    std::string arguments;
    std::vector<std::string> elevations;
  };
  const std::vector<Case> cases = {
      {"--header --columns B,L,H points.csv", {"<ele>0.0</ele>", "<ele>120.75</ele>"}},
      {"--layer waypoints receiver.gpx", {"<ele>120.75</ele>"}},
  };
  for (const Case& c : cases) {
    run = dir.Run("wgs-to-sk42 --zone 7 " + c.arguments + " -o out.gpx");
    ASSERT_EQ(run.exitCode, 0) << c.arguments << ": " << run.err;
    const std::string gpx = dir.Read("out.gpx");
    std::vector<std::string> elevations;
    for (std::size_t at = gpx.find("<ele>"); at != std::string::npos;
         at = gpx.find("<ele>", at + 1))
      elevations.push_back(gpx.substr(at, gpx.find("</ele>", at) + 6 - at));
    EXPECT_EQ(elevations, c.elevations) << c.arguments << "\n" << gpx;
  }
}

// A transverse Mercator on the Krasovsky ellipsoid with scale 1 and the
// Gauss-Krueger false easting is the Gauss-Krueger plane, whatever datum
// shift its PROJ string carries (QGIS's SK-42 zones); the run says which
// zone it took, and refuses one that contradicts the zone it converts with.
// Another projection, or another datum on the same ellipsoid, is refused.
TEST_F(GisInputs, KrasovskyTransverseMercatorIsTheGaussKrugerPlane) {
  const std::string qgisZone11 =
      "+proj=tmerc +lat_0=0 +lon_0=63 +k=1 +x_0=11500000 +y_0=0 +ellps=krass "
      "+towgs84=23.92,-141.27,-80.9,0,0.35,0.82,-0.12 +units=m +no_defs";
  const std::string axial63 =
      "+proj=tmerc +lat_0=0 +lon_0=63 +k=1 +x_0=500000 +y_0=0 +ellps=krass "
      "+towgs84=25,-141,-80,0,-0.35,-0.66,0 +units=m +no_defs";
  const std::string prefixed = "x,y,H\n11413305.51,6182341.95,152.08\n";
  const std::string bare = "x,y,H\n413305.51,6182341.95,152.08\n";
  const ProgramRun text = dir.Run("plane-to-sk42 --zone 11", "6182341.95,413305.51\n");
  ASSERT_EQ(text.exitCode, 0) << text.err;
  const std::string sk42 = text.out.substr(text.out.find(',', text.out.find(',') + 1) + 1);

  struct Case {
    std::string crs;
    std::string csv;
    std::string arguments;
    int exitCode;
    std::string message;
  };
  const std::vector<Case> cases = {
      {qgisZone11, prefixed, "plane-to-sk42 --zone-prefix", 0,
       "its CRS 'unknown' is taken as the Gauss-Kruger plane of zone 11, axial meridian 63, "
       "the zone number in front of Y"},
      {axial63, bare, "plane-to-sk42 --zone 11", 0,
       "its CRS 'unknown' is taken as the Gauss-Kruger plane of axial meridian 63, Y without "
       "the zone number"},
      {axial63, bare, "plane-to-sk42 --axial-meridian 63", 0, "axial meridian 63"},
      {axial63, bare, "plane-to-sk42 --zone 7", 1,
       "layer 'pts' is in unknown, axial meridian 63; the run converts with axial meridian 39"},
      {"EPSG:28411", bare, "plane-to-sk42 --zone 7", 1,
       "is in Pulkovo 1942 / Gauss-Kruger zone 11 (EPSG:28411), axial meridian 63; the run "
       "converts with axial meridian 39"},
      {"+proj=tmerc +lat_0=0 +lon_0=63 +k=0.9996 +x_0=500000 +y_0=0 +ellps=krass +units=m", bare,
       "plane-to-sk42 --zone 11", 1, "plane-to-sk42 reads SK-42 Gauss-Kruger plane coordinates"},
      {"+proj=tmerc +lat_0=0 +lon_0=63 +k=1 +x_0=7500000 +y_0=0 +ellps=krass +units=m", bare,
       "plane-to-sk42 --zone 11", 1, "plane-to-sk42 reads SK-42 Gauss-Kruger plane coordinates"},
      {"EPSG:20011", prefixed, "plane-to-sk42 --zone-prefix", 1,
       "is in Pulkovo 1995 / Gauss-Kruger zone 11 (EPSG:20011); plane-to-sk42 reads SK-42"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.crs + " " + c.arguments);
    MakeLayer("plane.gpkg", c.csv, c.crs, "-overwrite");
    const ProgramRun run = dir.Run(c.arguments + " plane.gpkg -o out.csv");
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
    if (c.exitCode == 0) {
      EXPECT_TRUE(Contains(dir.Read("out.csv"), sk42)) << dir.Read("out.csv");
    }
    dir.Write("out.csv", "");
  }

  // Longitudes and latitudes on the Krasovsky ellipsoid are SK-42's.
  MakeLayer("sk42.gpkg", "x,y\n37.6173,55.7558\n",
            "+proj=longlat +ellps=krass +towgs84=23.92,-141.27,-80.9,0,0.35,0.82,-0.12 +no_defs");
  const ProgramRun run = dir.Run("sk42-to-wgs sk42.gpkg");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Contains(run.err, "its CRS 'unknown' is taken as SK-42 (Krasovsky ellipsoid)"))
      << run.err;
}

// A layer without a CRS (a Shapefile without .prj, a GeoPackage's undefined
// SRS, DXF) is converted only when --assume-crs names its CRS; the option is
// refused for a layer with one, for what GDAL cannot read as a CRS, and for
// an input that is no GIS file. A Shapefile without .dbf is said to have no
// attributes.
TEST_F(GisInputs, ALayerWithoutCrsNeedsAssumeCrs) {
  const std::string points = "name,x,y\nP1,37.6173,55.7558\n";
  MakeLayer("noprj.shp", points, "");
  MakeLayer("undefined.gpkg", points, "");
  MakeLayer("drawing.dxf", points, "EPSG:4326");
  MakeLayer("wgs.gpkg", points, "EPSG:4326");
  MakeLayer("notable.shp", points, "EPSG:4326");
  ASSERT_EQ(std::remove(dir.Path("notable.dbf").c_str()), 0);
  struct Case {
    std::string arguments;
    int exitCode;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"noprj.shp", 1,
       "perevod-cli: noprj.shp: layer 'noprj' has no CRS (no .prj beside it); --assume-crs "
       "names it, e.g. --assume-crs EPSG:4326\n"},
      {"undefined.gpkg", 1,
       "perevod-cli: undefined.gpkg: layer 'pts' has no CRS; --assume-crs names it, e.g. "
       "--assume-crs EPSG:4326\n"},
      {"drawing.dxf", 1, "perevod-cli: drawing.dxf: layer 'entities' has no CRS; --assume-crs"},
      {"--assume-crs EPSG:4326 noprj.shp", 0, ""},
      {"--assume-crs EPSG:4326 undefined.gpkg", 0, ""},
      {"--assume-crs EPSG:4326 drawing.dxf", 0, ""},
      {"--assume-crs EPSG:4284 undefined.gpkg", 1,
       "perevod-cli: undefined.gpkg: layer 'pts' is in Pulkovo 1942 (EPSG:4284) (--assume-crs); "
       "wgs-to-sk42 reads WGS-84 longitudes and latitudes\n"},
      {"--assume-crs EPSG:4326 wgs.gpkg", 2,
       "perevod-cli: --assume-crs: wgs.gpkg: layer 'pts' is in WGS 84 (EPSG:4326); the option is "
       "for a layer without a CRS\n"},
      {"--assume-crs nonsense undefined.gpkg", 2,
       "perevod-cli: --assume-crs: 'nonsense' is no CRS GDAL knows\n"},
      {"--assume-crs EPSG:4326 noprj.shp.csv", 2,
       "perevod-cli: --assume-crs names the CRS of a GIS input's layer, and 'noprj.shp.csv' is no "
       "GIS file\n"},
      {"notable.shp", 0,
       "perevod-cli: notable.shp: layer 'notable' has no attributes (no .dbf beside it); only its "
       "points are read\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = dir.Run("wgs-to-sk42 --zone 7 " + c.arguments + " -o out.csv");
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << ": " << run.err;
    EXPECT_EQ(run.err.substr(0, c.message.size()), c.message) << c.arguments;
  }
}

// An input GDAL cannot open is named with its cause, in one line: the
// system's reason, what the file is not, or SQLite's reason without the
// statement GDAL ran.
TEST_F(GisInputs, AnUnopenableInputIsNamedWithItsCause) {
  dir.Write("empty.gpkg", "");
  dir.Write("fake.gpkg", "name,B,L\n");
  MakeLayer("good.gpkg", "x,y\n37.6173,55.7558\n", "EPSG:4326");
  // The third page, part of the schema GDAL reads first, overwritten.
  std::string corrupted = dir.Read("good.gpkg");
  ASSERT_GT(corrupted.size(), 8192u + 64);
  std::fill_n(corrupted.begin() + 8192, 64, 'X');
  dir.Write("corrupted.gpkg", corrupted);
  struct Case {
    std::string name;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"missing.gpkg", "cannot read 'missing.gpkg': No such file or directory"},
      {"empty.gpkg", "cannot read 'empty.gpkg': an empty file, not a GeoPackage"},
      {"fake.gpkg", "cannot read 'fake.gpkg': not a GeoPackage"},
      {"corrupted.gpkg", "cannot read 'corrupted.gpkg': database disk image is malformed"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = dir.Run("wgs-to-sk42 --zone 7 " + c.name + " -o out.csv");
    EXPECT_EQ(run.exitCode, 1) << c.name;
    EXPECT_EQ(run.err, "perevod-cli: " + c.message + "\n") << c.name;
  }
}

// Text that is not UTF-8 is a bad row for KML and GPX, which would write it
// as '?'; the other formats keep its bytes.
TEST_F(GisInputs, TextThatIsNotUtf8IsABadRowForKmlAndGpx) {
  const std::string cp1251 = "\xcf\xf3\xed\xea\xf2";  // "Пункт" in Windows-1251
  dir.Write("points.csv", "name,B,L,H\nP1,55.7558,37.6173,156.4\n" + cp1251 +
                              ",55.2014,38.0125,120.75\n");
  struct Case {
    std::string output;
    int exitCode;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"out.kml", 1,
       "perevod-cli: points.csv: row 2: name: not UTF-8, and KML holds UTF-8 text only\n"},
      {"out.gpx", 1,
       "perevod-cli: points.csv: row 2: name: not UTF-8, and GPX holds UTF-8 text only\n"},
      {"out.geojson", 0, ""},
      {"out.gpkg", 0, ""},
  };
  for (const Case& c : cases) {
    const ProgramRun run =
        dir.Run("wgs-to-sk42 --zone 7 --header --columns B,L,H points.csv -o " + c.output);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.output;
    EXPECT_EQ(run.err, c.message) << c.output;
    if (c.exitCode == 0) {
      EXPECT_TRUE(Contains(dir.Read(c.output), cp1251)) << c.output;
    }
  }
}

}  // namespace
