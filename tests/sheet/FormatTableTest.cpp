// Every front end writes with the one table of formats. This program is linked
// with OtherNumberFormats.cpp in place of the program's table: the window's
// point commands, the sheet's batch rows, the command line's rows and Python's
// sheet rows must all write what that table says, entry by entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Directions.h"
#include "cli/LineConverter.h"
#include "cli/Options.h"
#include "geodesy/DatumChain.h"
#include "sheet/DelimitedText.h"
#include "sheet/FixedRowSettings.h"
#include "sheet/NumberFormats.h"
#include "sheet/PointConversions.h"
#include "sheet/RowConversions.h"
#include "sheet/SheetColumn.h"
#include "tests/support/InMemoryRow.h"
#if PEREVOD_TEST_PYTHON_ROWS
#include "python/SheetRows.h"
#include "tests/support/CliArguments.h"
#endif

using sheet::kNumberFormats;
using sheet::NumberFormat;

namespace {

// The decimals of a number, or of the seconds of an angle written as 55°08'07.93"
// (or of the seconds field of the window).
int Decimals(std::string_view text) {
  // Keeping what follows the last minute mark leaves just the seconds: 55°08'07.93" becomes
  // 07.93", which counts as 2. A plain number or a bare seconds field has no mark and is taken
  // whole.
  const std::size_t minutesMark = text.rfind('\'');
  if (minutesMark != std::string_view::npos) text = text.substr(minutesMark + 1);
  const std::size_t point = text.find('.');
  // A text without a point has no decimals, so it can match only a table entry of zero decimals.
  if (point == std::string_view::npos) return 0;
  int decimals = 0;
  // The count stops at the first character that is not a digit, so the closing seconds mark of an
  // angle is not counted.
  for (std::size_t i = point + 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    ++decimals;
  return decimals;
}

// Counts the decimals as written, trailing zeros included, so a text that drops its zeros fails
// against a fixed entry. The ASSERT leaves this helper alone; the calling test goes on to its next
// check.
void ExpectWrittenWith(const std::string& text, const NumberFormat& format) {
  ASSERT_EQ(format.kind, NumberFormat::Kind::Fixed) << "the other table is all fixed";
  EXPECT_EQ(Decimals(text), format.decimals) << text;
}

// Serves as input to both datum directions and to the height change, since what matters here is
// the form of the results and not their values.
const sheet::GeodeticPointTexts kWgsStart{{"55", "08", "9.35208"}, {"61", "41", "43.16342"}, "193.944"};

// The window's height goes by heightField, 2 decimals in the linked table, while the rows below
// use height with 3. A mix-up of the two entries therefore shows in the count.
TEST(FormatTable, TheWindowWritesWithIt) {
  const sheet::NumberFormats& f = kNumberFormats;
  geodesy::FixedElementSource elements;
  for (const sheet::GeodeticPointTexts& point :
       {sheet::ConvertWgsPointToSk42(kWgsStart, elements),
        sheet::ConvertSk42PointToWgs(kWgsStart, elements)}) {
    ExpectWrittenWith(point.latitude.seconds, f.datumSeconds);
    ExpectWrittenWith(point.longitude.seconds, f.datumSeconds);
    ExpectWrittenWith(point.heightMetres, f.heightField);
  }
  // The axial meridian is passed as text, as the window's field holds it.
  const sheet::PlanePointTexts plane =
      sheet::ConvertSk42PointToPlane({{"55", "8", "7.9763"}, {"61", "41", "47.7619"}}, "63");
  ExpectWrittenWith(plane.northingMetres, f.planeX);
  ExpectWrittenWith(plane.eastingMetres, f.planeY);
  // Angles that come from plane coordinates have an entry each for latitude and longitude, here 3
  // and 1 decimals, unlike the datum results above, which share datumSeconds.
  const sheet::LatLonTexts sk42 = sheet::ConvertPlanePointToSk42({"6113203.45", "416872.61"}, "63");
  ExpectWrittenWith(sk42.latitude.seconds, f.planeLatitudeSeconds);
  ExpectWrittenWith(sk42.longitude.seconds, f.planeLongitudeSeconds);
  ExpectWrittenWith(sheet::HeightChangePz90ToSk42(kWgsStart), f.heightChange);
}

// Batch rows write angles as decimal degrees, so one entry covers latitude and longitude on both
// datums.
TEST(FormatTable, TheSheetsBatchRowsWriteWithIt) {
  using enum sheet::SheetColumn;
  const sheet::NumberFormats& f = kNumberFormats;
  sheet::FixedRowSettings settings(63);
  InMemoryRow wgs({"55.1359311333333", "61.6953231722222", "193.944"});
  sheet::ConvertWgsToSk42Row(wgs, settings);
  ExpectWrittenWith(wgs.cells[Sk42B], f.decimalDegrees);
  ExpectWrittenWith(wgs.cells[Sk42L], f.decimalDegrees);
  ExpectWrittenWith(wgs.cells[Sk42H], f.height);
  ExpectWrittenWith(wgs.cells[PlaneX], f.planeX);
  ExpectWrittenWith(wgs.cells[PlaneY], f.planeY);

  // The five empty texts hold the places of the WGS-84 columns and the SK-42 angles, so that the
  // height, X and Y land in the columns the conversion reads.
  InMemoryRow plane({"", "", "", "", "", "193.944", "6113203.45", "416872.61"});
  sheet::ConvertPlaneToWgsRow(plane, settings);
  for (const int column : {WgsB, WgsL, Sk42B, Sk42L})
    ExpectWrittenWith(plane.cells[column], f.decimalDegrees);
  // The SK-42 height is an input of this direction and keeps its own text, so the WGS-84 height is
  // the one to check.
  ExpectWrittenWith(plane.cells[WgsH], f.height);
}

// The fields one row gains from the command line's conversion of it.
std::vector<std::string> CliResults(const std::string& arguments, const std::string& line) {
  const cli::BatchOptions options = test_support::ParseCliArguments(arguments);

  std::vector<std::string_view> fields;
  sheet::SplitFields(line, ',', fields);
  // Taken before the conversion, because the layout depends on it and because it marks where the
  // appended fields begin in the output line.
  const std::size_t inputFields = fields.size();
  cli::LineConverter converter(
      options.conversion,
      cli::ChoicesOf(options.direction,
                     cli::ResolveLayout(options.conversion, options.direction, nullptr, inputFields)),
      options.settings, cli::LineFormat{}, false);
  std::string output;
  std::string messages;
  converter.Convert(line, 1, output, messages);
  EXPECT_EQ(messages, "") << arguments;
  output.pop_back();  // the line end
  // The fields are now views into output, so the return copies them into strings before output is
  // destroyed.
  sheet::SplitFields(output, ',', fields);
  return {fields.begin() + static_cast<std::ptrdiff_t>(inputFields), fields.end()};
}

// Pointers to members let a case name the table entry it expects instead of a number of decimals,
// so the cases stay right if the linked table changes.
struct CliCase {
  std::string arguments;
  std::string line;
  // The table entry of each field the row gains.
  std::vector<NumberFormat sheet::NumberFormats::*> formats;
};

// With --angles dms the entry follows the step that produced the angle. In plane-to-wgs the SK-42
// angles come from the plane step and take the plane seconds entries, while the WGS-84 angles
// after them take datumSeconds. Without dms both kinds use decimalDegrees.
TEST(FormatTable, EveryCommandOfTheCommandLineWritesWithIt) {
  using F = sheet::NumberFormats;
  const std::string geodetic = "55.1359311333333,61.6953231722222,193.944";
  const std::string plane = "6113203.45,416872.61,193.944";
  const CliCase cases[] = {
      {"wgs-to-sk42 --zone 11", geodetic,
       {&F::decimalDegrees, &F::decimalDegrees, &F::height, &F::planeX, &F::planeY}},
      {"wgs-to-sk42 --zone 11 --angles dms --columns 1,2,3", geodetic,
       {&F::datumSeconds, &F::datumSeconds, &F::height, &F::planeX, &F::planeY}},
      {"plane-to-wgs --zone 11 --angles dms --columns 1,2,3", plane,
       {&F::planeLatitudeSeconds, &F::planeLongitudeSeconds, &F::datumSeconds, &F::datumSeconds,
        &F::height}},
      {"sk42-to-wgs --angles dms", geodetic, {&F::datumSeconds, &F::datumSeconds, &F::height}},
      {"sk42-to-wgs", geodetic, {&F::decimalDegrees, &F::decimalDegrees, &F::height}},
      {"sk42-to-plane --zone 11", geodetic, {&F::planeX, &F::planeY}},
      {"plane-to-sk42 --zone 11 --angles dms", plane, {&F::planeLatitudeSeconds, &F::planeLongitudeSeconds}},
      {"plane-to-sk42 --zone 11", plane, {&F::decimalDegrees, &F::decimalDegrees}},
      {"wgs-to-plane --zone auto --zone-prefix", geodetic, {&F::planeX, &F::planeY}},
  };
  for (const CliCase& c : cases) {
    SCOPED_TRACE(c.arguments);
    const std::vector<std::string> results = CliResults(c.arguments, c.line);
    // Must be fatal, as the loop below uses the index of a result to look up its format.
    ASSERT_EQ(results.size(), c.formats.size());
    for (std::size_t i = 0; i < results.size(); ++i) ExpectWrittenWith(results[i], kNumberFormats.*c.formats[i]);
  }
}

#if PEREVOD_TEST_PYTHON_ROWS
// Repeats the batch row check through the Python rows, with one row in each direction; built only
// when the Python row sources are part of the test.
TEST(FormatTable, PythonsSheetRowsWriteWithIt) {
  const sheet::NumberFormats& f = kNumberFormats;
  // Makes a column of a single cell, enough for the one row converted here.
  const auto cells = [](const char* name, const char* text) {
    return pyperevod::CellColumn{name, {text}, {nullptr, true}};
  };
  const pyperevod::ElementSets sets{geodesy::PzToWgsFromTexts(geodesy::DefaultPzToWgsTexts),
                                    geodesy::Sk42ToPzFromTexts(geodesy::DefaultSk42ToPzTexts)};
  const pyperevod::RowsResult wgs = pyperevod::WgsToSk42Rows(
      cells("b", "55.1359311333333"), cells("l", "61.6953231722222"), cells("h", "193.944"), 1, 63,
      sets, false, 1);
  // Stops here on a fault, before the first row is looked up.
  ASSERT_FALSE(wgs.fault);
  const pyperevod::RowTexts& sk42 = wgs.rows.at(0);
  ExpectWrittenWith(sk42[0], f.decimalDegrees);
  ExpectWrittenWith(sk42[1], f.decimalDegrees);
  ExpectWrittenWith(sk42[2], f.height);
  ExpectWrittenWith(sk42[3], f.planeX);
  ExpectWrittenWith(sk42[4], f.planeY);

  const pyperevod::RowsResult plane = pyperevod::PlaneToWgsRows(
      cells("x", "6113203.45"), cells("y", "416872.61"), cells("h", "193.944"), 1, 63, sets, false, 1);
  ASSERT_FALSE(plane.fault);
  const pyperevod::RowTexts& texts = plane.rows.at(0);  // WGS-84 B, L, H, SK-42 B, L
  // The order differs from the command line's plane-to-wgs, which appends the SK-42 angles first.
  // Here the WGS-84 height stands at index 2, between the two pairs of angles.
  for (const std::size_t i : {0u, 1u, 3u, 4u}) ExpectWrittenWith(texts[i], f.decimalDegrees);
  ExpectWrittenWith(texts[2], f.height);
}
#endif

}  // namespace
