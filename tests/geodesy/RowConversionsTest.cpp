/*
 * Runs the two sheet row conversions on an in-memory row and checks the texts they leave. Columns
 * 1 to 3 hold WGS-84 latitude, longitude and height, 4 to 6 the SK-42 ones, and 7 and 8 the plane
 * X and Y. The forward conversion fills 4 to 8 from 1 to 3; the reverse starts from 6 to 8.
 * Results are written in stages, so many tests pin down which columns are already filled when a
 * fault stops the conversion.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "geodesy/Faults.h"
#include "geodesy/NumberText.h"
#include "geodesy/PlaneSeries.h"
#include "sheet/RowConversions.h"

using namespace geodesy;

namespace {

// A row of texts; unset columns are empty.
class TextRow : public sheet::Row {
 public:
  // Indexing inserts an empty text for a missing column, even on a read. A count of 0 therefore
  // proves a column was neither read nor written, and has to be checked before the test indexes
  // that column itself.
  std::map<int, std::string> cells;
  long double ReadNumber(int column) override { return ParseNumber(cells[column]); }
  void WriteText(int column, std::string_view text) override { cells[column] = std::string(text); }
};

class Settings : public sheet::RowSettings {
 public:
  // Kept as text and parsed on each request, so a malformed meridian throws in the middle of a
  // conversion, not during setup.
  std::string axialMeridian = "63";
  long double AxialMeridian() override { return ParseNumber(axialMeridian); }
  ElementSource& Elements() override { return elements; }
  FixedElementSource elements;
};

// GoogleTest builds a new fixture for each test, so cells and settings never carry over between
// tests.
class RowConversions : public testing::Test {
 protected:
  TextRow row;
  Settings settings;
};

TEST_F(RowConversions, PlaneRowOfTheWindowsStartPoint) {
  row.cells = {{6, "193.944"}, {7, "6113203.45"}, {8, "416872.61"}};
  sheet::ConvertPlaneToWgsRow(row, settings);
  // Compared as text, so one changed digit fails. To ten decimals the longitude below is
  // 61.6966005340.
  EXPECT_EQ(row.cells[4], "55.135548982534");
  EXPECT_EQ(row.cells[5], "61.6966005339527");
  EXPECT_EQ(row.cells[7], "6113203.45");  // inputs untouched
}

TEST_F(RowConversions, PlaneRowsOnTheAxisAndOnTheEquator) {
  row.cells = {{6, "0"}, {7, "6113203.45"}, {8, "500000"}};
  sheet::ConvertPlaneToWgsRow(row, settings);
  EXPECT_EQ(row.cells[5], "63");
  // Assigning a whole map drops the previous results, so an old column 4 cannot satisfy the next
  // check.
  row.cells = {{6, "0"}, {7, "0"}, {8, "600000"}};
  sheet::ConvertPlaneToWgsRow(row, settings);
  EXPECT_EQ(row.cells[4], "0");
}

TEST_F(RowConversions, WgsRowThenPlaneRowComesBackWithinTheStatedBounds) {
  for (const char* lat : {"-69.5", "-12.25", "0.5", "44.123456", "55.1359311333333", "69.9"}) {
    for (const char* lon : {"60.1", "61.6953231722", "63", "65.95"}) {
      row.cells = {{1, lat}, {2, lon}, {3, "193.944"}};
      sheet::ConvertWgsToSk42Row(row, settings);
      // Takes columns 6 to 8 as just written and overwrites 1 to 3, so the comparison has to use
      // the loop's own texts. 1e-6 degrees is about 0.1 m of latitude.
      sheet::ConvertPlaneToWgsRow(row, settings);
      EXPECT_NEAR(std::stod(row.cells[1]), std::stod(lat), 1e-6) << lat << ' ' << lon;
      EXPECT_NEAR(std::stod(row.cells[2]), std::stod(lon), 1e-6) << lat << ' ' << lon;
      EXPECT_NEAR(std::stod(row.cells[3]), 193.944, 0.01) << lat << ' ' << lon;
    }
  }
}

TEST_F(RowConversions, WgsRowAgreesWithTheSeriesOnItsOwnDegrees) {
  row.cells = {{1, "55.1359311333333"}, {2, "61.6953231722222"}, {3, "193.944"}};
  sheet::ConvertWgsToSk42Row(row, settings);
  // The window's way: the written degrees as SK-42 degrees, minutes and seconds 0.
  const long double B = ParseNumber(row.cells[4]) * 3600;
  // The 63 repeats the default meridian in Settings; the two must change together.
  const long double l = (ParseNumber(row.cells[5]) - 63) * 3600;
  const PlanePoint p = GaussKrugerForward(B, l);
  EXPECT_NEAR(std::stod(row.cells[7]), static_cast<double>(p.X), 0.01);
  EXPECT_NEAR(std::stod(row.cells[8]), static_cast<double>(p.Y), 0.01);
  EXPECT_EQ(row.cells[1], "55.1359311333333");
}

TEST_F(RowConversions, BadAxialMeridianStopsAfterTheGeodeticColumns) {
  settings.axialMeridian = "63,0";
  // The old plane texts show that a failed conversion leaves columns 7 and 8 alone instead of
  // clearing them.
  row.cells = {{1, "55.1"}, {2, "61.7"}, {3, "190"}, {7, "old X"}, {8, "old Y"}};
  try {
    sheet::ConvertWgsToSk42Row(row, settings);
    FAIL();
  } catch (const NotANumber& e) {
    EXPECT_STREQ(e.what(), "'63,0' is not a valid floating point value");
  }
  // Columns written before the fault stay; the row is not rolled back.
  EXPECT_FALSE(row.cells[4].empty());
  EXPECT_FALSE(row.cells[6].empty());
  EXPECT_EQ(row.cells[7], "old X");
  EXPECT_EQ(row.cells[8], "old Y");
}

TEST_F(RowConversions, BadInputCellWritesNothing) {
  row.cells = {{1, "55.1"}, {2, ""}, {3, "190"}};
  EXPECT_THROW(sheet::ConvertWgsToSk42Row(row, settings), NotANumber);
  // Column 4 is the first output, and it is still absent because the inputs are read before any
  // write.
  EXPECT_EQ(row.cells.count(4), 0u);
  row.cells = {{6, "1"}, {7, "x"}, {8, "500000"}};
  EXPECT_THROW(sheet::ConvertPlaneToWgsRow(row, settings), NotANumber);
  EXPECT_EQ(row.cells.count(4), 0u);
}

TEST_F(RowConversions, EmptyHeightStopsAfterTheSk42Angles) {
  // Column 6 is left unset. The height is read only after columns 4 and 5 are written, so those
  // survive the fault.
  row.cells = {{7, "6113203.45"}, {8, "416872.61"}};
  try {
    sheet::ConvertPlaneToWgsRow(row, settings);
    FAIL();
  } catch (const NotANumber& e) {
    EXPECT_STREQ(e.what(), "'' is not a valid floating point value");
  }
  EXPECT_EQ(row.cells[4], "55.135548982534");
  EXPECT_EQ(row.cells.count(1), 0u);
}

TEST_F(RowConversions, LongitudeBeyond64BitsIsAnInvalidOperationAfterTheGeodeticColumns) {
  // 1e30 is a valid double and passes the datum shift, but exceeds the signed 64-bit limit of
  // about 9.2e18, which faults in the plane step.
  row.cells = {{1, "10"}, {2, "1e30"}, {3, "0"}};
  EXPECT_THROW(sheet::ConvertWgsToSk42Row(row, settings), InvalidFloatingPointOperation);
  EXPECT_FALSE(row.cells[5].empty());
  EXPECT_EQ(row.cells.count(7), 0u);
}

TEST_F(RowConversions, TooLargeInputOverflowsBeforeAnythingIsWritten) {
  row.cells = {{1, "1e400"}, {2, "60"}, {3, "0"}};
  EXPECT_THROW(sheet::ConvertWgsToSk42Row(row, settings), FloatingPointOverflow);
  EXPECT_EQ(row.cells.count(4), 0u);
}

// Each input is stored as a double as soon as it is read, so a too large
// latitude fails before the longitude is looked at.
TEST_F(RowConversions, TooLargeCellOverflowsBeforeTheNextCellIsRead) {
  // Reading "abc" would throw NotANumber, so the overflow type proves that column 2 was not
  // reached.
  row.cells = {{1, "1e400"}, {2, "abc"}, {3, "0"}};
  EXPECT_THROW(sheet::ConvertWgsToSk42Row(row, settings), FloatingPointOverflow);
  row.cells = {{1, "55"}, {2, "1e400"}, {3, ""}};
  EXPECT_THROW(sheet::ConvertWgsToSk42Row(row, settings), FloatingPointOverflow);
}

TEST_F(RowConversions, AxialMeridianOverflowingTheLongitudeDifferenceStopsAfterTheGeodeticColumns) {
  // Times 3600, 1e4000 becomes 3.6e4003, too large for a double only; 1.1e4932 leaves even the
  // extended range, which ends near 1.19e4932. Both must fault alike.
  for (const char* axialMeridian : {"1e4000", "1.1e4932", "-1.1e4932"}) {
    settings.axialMeridian = axialMeridian;
    row.cells = {{1, "55.1"}, {2, "61.7"}, {3, "190"}};
    EXPECT_THROW(sheet::ConvertWgsToSk42Row(row, settings), FloatingPointOverflow) << axialMeridian;
    EXPECT_FALSE(row.cells[6].empty()) << axialMeridian;
    EXPECT_EQ(row.cells.count(7), 0u) << axialMeridian;
  }
}

}  // namespace
