// Every conversion of the program on known points, the angle spellings and
// zones it reads, the columns it picks and the names it adds to a header.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CliTestSupport.h"

using namespace cli_test;

namespace {

struct Known {
  const char* name;
  std::string arguments;
  std::string input;
  std::string output;
};

// The worked examples and edge cases of the geodetic core, through the program.
const Known kKnown[] = {
    {"wgs_point_to_sk42_in_dms", "wgs-to-sk42 --zone 11 --angles dms",
     "55 08 09.35208,61 41 43.16342,193.944\n",
     "55 08 09.35208,61 41 43.16342,193.944,55°08'07.93169\",61°41'47.75237\",215.900297198102,"
     "6113202.07,416872.42\n"},
    {"southern_point_to_sk42", "wgs-to-sk42 --zone 11 --angles dms",
     "55 08 09.35208 S,61 41 43.16342 E,193.944\n",
     "55 08 09.35208 S,61 41 43.16342 E,193.944,-55°08'04.60977\",61°41'46.87366\","
     "83.1094238024974,-6113099.64,416854.93\n"},
    // Back from the printed SK-42 point: not the typed seconds exactly.
    {"printed_sk42_point_back_to_wgs", "sk42-to-wgs --angles dms",
     "55°08'07.93169\",61°41'47.75237\",215.9003\n",
     "55°08'07.93169\",61°41'47.75237\",215.9003,55°08'09.35211\",61°41'43.16363\","
     "193.942485987552\n"},
    {"wgs_point_to_plane", "wgs-to-plane --zone 11", "55 08 09.35208,61 41 43.16342,193.944\n",
     "55 08 09.35208,61 41 43.16342,193.944,6113202.07,416872.42\n"},
    {"plane_example_to_sk42", "plane-to-sk42 --axial-meridian 63", "6113203.45,416872.61\n",
     "6113203.45,416872.61,55.135548982534,61.6966005339527\n"},
    {"plane_example_to_sk42_in_dms", "plane-to-sk42 --zone 11 --angles dms",
     "6113203.45,416872.61\n", "6113203.45,416872.61,55°08'07.9763\",61°41'47.7619\"\n"},
    {"plane_example_back_to_plane", "sk42-to-plane --zone 11",
     "55°08'07.9763\",61°41'47.7619\"\n55.135548982534,61.6966005339527\n",
     "55°08'07.9763\",61°41'47.7619\",6113203.45,416872.61\n"
     "55.135548982534,61.6966005339527,6113203.45,416872.61\n"},
    {"on_the_axial_meridian", "plane-to-sk42 --axial-meridian 63", "6113203.45,500000\n",
     "6113203.45,500000,55.1425181014897,63\n"},
    {"on_the_equator", "plane-to-sk42 --axial-meridian 63", "0,600000\n",
     "0,600000,0,63.8982629995751\n"},
    {"one_degree_east_on_the_equator", "sk42-to-plane --zone 11", "0,64\n",
     "0,64,0.00,611327.07\n"},
    {"fifty_five_degrees_on_the_axial_meridian", "sk42-to-plane --axial-meridian 63", "55,63\n",
     "55,63,6097337.38,500000.00\n"},
    {"plane_row_of_the_sheet", "plane-to-wgs --zone 11", ",,,,,215.9,6113203.45,416872.61\n",
     "55.1359435441071,61.6953258834408,193.942194277289,55.135548982534,61.6966005339527,215.9,"
     "6113203.45,416872.61\n"},
    {"plane_row_with_zone_number", "plane-to-wgs --zone-prefix --columns 7,8,6 --angles dms",
     ",,,,,215.9,6113203.45,11416872.61\n",
     ",,,,,215.9,6113203.45,11416872.61,55°08'07.9763\",61°41'47.7619\",55°08'09.39676\","
     "61°41'43.17318\",193.942194277289\n"},
};

TEST(CliDirections, EveryCommandGivesTheKnownValues) {
  ScratchDirectory dir;
  for (const Known& k : kKnown) {
    SCOPED_TRACE(k.name);
    const ProgramRun run = dir.Run(k.arguments, k.input);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, k.output);
  }
}

// The appended results of each line of the output.
std::vector<std::string> Results(const std::string& output, std::size_t inputFields) {
  std::vector<std::string> results;
  std::size_t start = 0;
  while (start < output.size()) {
    const std::size_t end = output.find('\n', start);
    std::string line = output.substr(start, end - start);
    std::size_t at = 0;
    for (std::size_t i = 0; i < inputFields; ++i) at = line.find(';', at) + 1;
    results.push_back(line.substr(at));
    start = end + 1;
  }
  return results;
}

TEST(CliDirections, EverySpellingOfAnAngleGivesTheSameDigits) {
  const std::vector<std::pair<std::string, std::string>> spellings = {
      {"55°08'09.35208\"", "61°41'43.16342\""},
      {"55°08′09.35208″", "61°41′43.16342″"},
      {"55 08 09.35208", "61 41 43.16342"},
      {"55:08:09.35208", "61:41:43.16342"},
      {"N 55 08 09.35208", "E 61 41 43.16342"},
      {"55°08'09.35208\"N", "61°41'43.16342\"E"},
      {"С55:08:09.35208", "В61:41:43.16342"},
      {"55 08 09.35208 С", "61 41 43.16342 В"},
      // Quoted as a spreadsheet quotes a field holding the seconds mark.
      {"\"55°08'09.35208\"\"\"", "\"61°41'43.16342\"\"\""},
  };
  std::string input;
  for (const auto& [b, l] : spellings) input += b + ";" + l + ";193.944\n";
  ScratchDirectory dir;
  for (const std::string command :
       {"sk42-to-wgs", "sk42-to-plane --zone 11", "wgs-to-plane --zone 11",
        "wgs-to-sk42 --zone 11 --columns 1,2,3"}) {
    SCOPED_TRACE(command);
    const ProgramRun run = dir.Run(command, input);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> results = Results(run.out, 3);
    ASSERT_EQ(results.size(), spellings.size());
    for (std::size_t i = 1; i < results.size(); ++i) EXPECT_EQ(results[i], results[0]) << i;
  }
}

TEST(CliDirections, SouthernAndWesternLettersNegateTheWholeAngle) {
  const std::string input =
      "-55°08'09.35208\";-61°41'43.16342\";193.944\n"
      "55°08'09.35208\"S;61°41'43.16342\"W;193.944\n"
      "Ю 55 08 09.35208;З 61 41 43.16342;193.944\n"
      "S55:08:09.35208;W61:41:43.16342;193.944\n";
  ScratchDirectory dir;
  const ProgramRun run = dir.Run("sk42-to-wgs --angles dms", input);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> results = Results(run.out, 3);
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[0].rfind("-55°08'", 0), 0u) << results[0];
  EXPECT_NE(results[0].find(";-61°41'"), std::string::npos) << results[0];
  for (std::size_t i = 1; i < results.size(); ++i) EXPECT_EQ(results[i], results[0]) << i;
}

struct ZoneEdge {
  const char* longitude;
  const char* zone;
  const char* axialMeridian;
};

TEST(CliDirections, ZoneAutoTakesTheZoneEastOfAnEdge) {
  const ZoneEdge edges[] = {
      {"0", "1", "3"},          {"5.9999", "1", "3"},   {"6", "2", "9"},
      {"61.6966", "11", "63"},  {"179.9999", "30", "177"}, {"180", "31", "183"},
      {"-180", "31", "-177"},   {"-0.5", "60", "-3"},   {"-3", "60", "-3"},
      {"-37.6", "54", "-39"},
  };
  ScratchDirectory dir;
  for (const ZoneEdge& e : edges) {
    SCOPED_TRACE(e.longitude);
    const std::string input = std::string("50;") + e.longitude + "\n";
    const ProgramRun automatic = dir.Run("sk42-to-plane --zone auto --zone-prefix", input);
    const ProgramRun fixed =
        dir.Run(std::string("sk42-to-plane --axial-meridian=") + e.axialMeridian, input);
    ASSERT_EQ(automatic.exitCode, 0) << automatic.err;
    ASSERT_EQ(fixed.exitCode, 0) << fixed.err;
    const std::string plane = Results(fixed.out, 2)[0];
    const std::string x = plane.substr(0, plane.find(';'));
    const std::string y = plane.substr(x.size() + 1);
    const std::string padding(y.find('.') < 6 ? 6 - y.find('.') : 0, '0');
    EXPECT_EQ(Results(automatic.out, 2)[0], x + ";" + e.zone + padding + y);
  }
}

TEST(CliDirections, AYWithItsZoneNumberGoesRoundTrip) {
  // Points in several zones, one west of Greenwich: it comes back as it went.
  const std::string input =
      "55°08'07.9763\";61°41'47.7619\"\n"
      "43 15 30;76 57 00\n"
      "-33.9;18.4\n"
      "51.5;-0.12\n";
  ScratchDirectory dir;
  const ProgramRun plane = dir.Run("sk42-to-plane --zone auto --zone-prefix", input);
  ASSERT_EQ(plane.exitCode, 0) << plane.err;
  EXPECT_NE(plane.out.find(";11416872.61\n"), std::string::npos) << plane.out;
  EXPECT_NE(plane.out.find(";60"), std::string::npos) << plane.out;

  const ProgramRun back = dir.Run("plane-to-sk42 --zone-prefix --columns 3,4", plane.out);
  ASSERT_EQ(back.exitCode, 0) << back.err;
  const std::vector<std::string> results = Results(back.out, 4);
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[0], "55.135548982534;61.6966005339527");
  const double latitudes[] = {55.135548982534, 43 + 15 / 60.0 + 30 / 3600.0, -33.9, 51.5};
  const double longitudes[] = {61.6966005339527, 76.95, 18.4, -0.12};
  for (std::size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE(results[i]);
    EXPECT_NEAR(std::stod(results[i]), latitudes[i], 0.01 / 3600);
    EXPECT_NEAR(std::stod(results[i].substr(results[i].find(';') + 1)), longitudes[i], 0.01 / 3600);
  }
}

struct HeaderCase {
  std::string arguments;
  std::string header;
  std::string input;
  std::string expectedHeader;
};

TEST(CliDirections, AHeaderGetsTheNamesOfTheAddedColumns) {
  const std::string geodetic = "55.1,61.7,150\n";
  const std::string plane = "6113203.45,416872.61,150\n";
  const HeaderCase cases[] = {
      {"wgs-to-sk42 --zone 11", "B,L,H", geodetic, "B,L,H,B_SK42,L_SK42,H_SK42,X,Y"},
      {"wgs-to-sk42 --zone 11 --columns 1,2,3", "B,L,H", geodetic,
       "B,L,H,B_SK42,L_SK42,H_SK42,X,Y"},
      {"plane-to-wgs --zone 11 --columns 1,2,3", "X,Y,H", plane,
       "X,Y,H,B_SK42,L_SK42,B_WGS84,L_WGS84,H_WGS84"},
      {"sk42-to-wgs", "B,L,H", geodetic, "B,L,H,B_WGS84,L_WGS84,H_WGS84"},
      {"sk42-to-plane --zone 11", "B,L,H", geodetic, "B,L,H,X,Y"},
      {"plane-to-sk42 --zone 11", "X,Y,H", plane, "X,Y,H,B_SK42,L_SK42"},
      {"wgs-to-plane --zone 11", "B,L,H", geodetic, "B,L,H,X,Y"},
      // The sheet's layout names only the columns the rows gain.
      {"wgs-to-sk42 --zone 11", "B,L,H,B42,L42", "55.1,61.7,150,,\n",
       "B,L,H,B42,L42,H_SK42,X,Y"},
      {"plane-to-wgs --zone 11", "1,2,3,4,5,H,X,Y", ",,,,,150,6113203.45,416872.61\n",
       "1,2,3,4,5,H,X,Y"},
      // In the header's own delimiter, quoting and line end.
      {"sk42-to-wgs", "\"B\";\"L\";\"H\"", "55.1;61.7;150\n",
       "\"B\";\"L\";\"H\";\"B_WGS84\";\"L_WGS84\";\"H_WGS84\""},
      {"sk42-to-plane --zone 11", "B\tL", "55.1\t61.7\r\n", "B\tL\tX\tY"},
  };
  ScratchDirectory dir;
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.arguments + " " + c.header);
    const std::string ending = c.input.ends_with("\r\n") ? "\r\n" : "\n";
    const ProgramRun run = dir.Run(c.arguments + " --header", c.header + ending + c.input);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), c.expectedHeader + ending);
  }
}

TEST(CliDirections, ColumnsByNameAndByNumberPickTheSameFields) {
  const std::string table =
      "note;H;L;name;B\n"
      "first;193.944;61 41 43.16342;P1;55 08 09.35208\n"
      "second;0;37.6;P2;55.75\n";
  ScratchDirectory dir;
  const ProgramRun byName = dir.Run("wgs-to-plane --zone auto --header --columns B,L,H", table);
  const ProgramRun byNumber = dir.Run("wgs-to-plane --zone auto --header --columns 5,3,2", table);
  const ProgramRun mixed = dir.Run("wgs-to-plane --zone auto --header --columns ' B , 3,H'", table);
  ASSERT_EQ(byName.exitCode, 0) << byName.err;
  EXPECT_EQ(byNumber.out, byName.out);
  EXPECT_EQ(mixed.out, byName.out);
  EXPECT_EQ(byName.out.substr(0, byName.out.find('\n')), "note;H;L;name;B;X;Y");
  EXPECT_NE(byName.out.find("first;193.944;61 41 43.16342;P1;55 08 09.35208;6113202.07;416872.42\n"),
            std::string::npos)
      << byName.out;
}

struct BadColumns {
  std::string arguments;
  std::string input;
  int exitCode;
  std::string message;
};

TEST(CliDirections, ColumnsThatDoNotFitAreNamed) {
  const std::string table = "name,X,Y,H\nP1,6113203.45,416872.61,150\n";
  const std::string plane = "plane-to-wgs --zone 11 ";
  const BadColumns cases[] = {
      {plane + "--header --columns X,Yz,H", table, 1,
       "perevod-cli: -: --columns: the header has no column 'Yz' (it has name, X, Y, H)\n"},
      // Refused as options, before the input is read.
      {plane + "--columns X,Y,H", table, 2,
       "perevod-cli: --columns: 'X' is a header name; names need --header\n"
       "Try 'perevod-cli --help'.\n"},
      {plane + "--header --columns 2,3,5", table, 1,
       "perevod-cli: -: --columns: column 5 is not among the 4 fields of the first row\n"},
      {plane + "--header --columns 2,Y,3", table, 1, "perevod-cli: -: --columns: column 3 is given twice\n"},
      {plane + "--header --columns 0,2,3", table, 2,
       "perevod-cli: --columns: '0' is not a column number (they count from 1)\n"
       "Try 'perevod-cli --help'.\n"},
      {plane + "--header --columns 2,3", table, 2,
       "perevod-cli: --columns: plane-to-wgs reads 3 columns (X,Y,H), got 2\n"
       "Try 'perevod-cli --help'.\n"},
      {plane + "--header --columns 2,,3", table, 2,
       "perevod-cli: --columns: an empty entry in '2,,3'\nTry 'perevod-cli --help'.\n"},
  };
  ScratchDirectory dir;
  for (const BadColumns& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ProgramRun run = dir.Run(c.arguments, c.input);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err, c.message);
  }
}

TEST(CliDirections, BadAnglesAndZoneNumbersNameTheirLineColumnAndText) {
  const BadColumns cases[] = {
      {"sk42-to-wgs", "55 08 09,61 41,0\n", 1,
       "perevod-cli: -:1:10: '61 41' is not a valid floating point value\n"},
      {"sk42-to-wgs", "55 08 09 E,61,0\n", 1,
       "perevod-cli: -:1:1: '55 08 09 E' is not a valid floating point value\n"},
      {"sk42-to-wgs", "55 08 09,35208;61;0\n", 1,
       "perevod-cli: -:1:1: '55 08 09,35208' is not a valid floating point value\n"
       "perevod-cli: numbers with a decimal comma need --decimal-comma\n"},
      {"plane-to-sk42 --zone-prefix", "6113203.45,416872.61\n", 1,
       "perevod-cli: -:1:12: '416872.61' has no zone number from 1 to 60 in front of its six whole "
       "digits\n"},
      {"plane-to-sk42 --zone-prefix", "6113203.45,61416872.61\n", 1,
       "perevod-cli: -:1:12: '61416872.61' has no zone number from 1 to 60 in front of its six whole "
       "digits\n"},
      {"plane-to-sk42 --zone-prefix", "6113203.45,11x\n", 1,
       "perevod-cli: -:1:12: '11x' is not a valid floating point value\n"},
      {"sk42-to-plane --zone 11 --zone-prefix", "55,73\n", 1,
       "perevod-cli: -:1: Y 1138828.18 is not from 0 to 999999.99, so the zone number cannot be written in "
       "front of it\n"},
      {"sk42-to-plane --zone 11 --zone-prefix", "55,75\n", 1,
       "perevod-cli: -:1: longitude 75 is 12 degrees from the axial meridian 63, beyond the 11 degrees "
       "within which the plane series holds to 1 m\n"},
  };
  ScratchDirectory dir;
  for (const BadColumns& c : cases) {
    SCOPED_TRACE(c.arguments + " " + c.input);
    const ProgramRun run = dir.Run(c.arguments, c.input);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err, c.message);
  }
}

TEST(CliDirections, KeepGoingLeavesTheAppendedColumnsEmpty) {
  ScratchDirectory dir;
  const ProgramRun run =
      dir.Run("sk42-to-wgs --keep-going", "55,61,0\n55 x,61,0\n55,61\n55,61,0,note\n");
  EXPECT_EQ(run.exitCode, 1);
  const std::string results = "55.0003828667247,60.9987100044355,-21.455103129942";
  // A row with more fields keeps them and has its results after them.
  EXPECT_EQ(run.out, "55,61,0," + results + "\n55 x,61,0,,,\n55,61,,,\n55,61,0,note," + results +
                         "\n");
  EXPECT_EQ(run.err,
            "perevod-cli: -:2:1: '55 x' is not a valid floating point value\n"
            "perevod-cli: -:3: 2 fields; sk42-to-wgs reads columns 1 to 3\n"
            "2 of 4 rows could not be converted\n");
}

TEST(CliDirections, ACatalogueConvertsToWgsInDegreesMinutesSeconds) {
  // Point name, X, Y with the zone number in front, H, as a catalogue prints them.
  const std::string catalogue =
      "Пункт;X;Y;H\n"
      "Гора;6113203,45;11416872,61;215,90\n"
      "Озеро;6108543,12;11452107,88;187,35\n"
      "Мыс;5545259,75;1284926,15;12,00\n";
  ScratchDirectory dir;
  dir.Write("catalogue.csv", catalogue);
  const ProgramRun run = dir.Run(
      "plane-to-wgs --zone-prefix --russian-csv --header --columns X,Y,H --angles dms "
      "-i catalogue.csv -o wgs.csv");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(dir.Read("wgs.csv"),
            "Пункт;X;Y;H;B_SK42;L_SK42;B_WGS84;L_WGS84;H_WGS84\n"
            "Гора;6113203,45;11416872,61;215,90;55°08'07,9763\";61°41'47,7619\";55°08'09,39676\";"
            "61°41'43,17318\";193,942194277289\n"
            "Озеро;6108543,12;11452107,88;187,35;55°05'54,0486\";62°14'59,2294\";55°05'55,49168\";"
            "62°14'54,70540\";164,877317222452\n"
            "Мыс;5545259,75;1284926,15;12,00;50°00'00,0001\";0°00'00,0001\";49°59'57,46072\";"
            "-0°00'06,27332\";74,1875910848598\n");
}

TEST(CliDirections, AZoneNumberServesRowsOnEitherSideOfTheAntimeridian) {
  // --zone N takes the axial meridian on the row's side, as --zone auto does;
  // zone 32's written west of Greenwich is the same zone.
  struct Case {
    std::string command;
    std::string point;
    std::string zone;
  };
  const Case cases[] = {
      {"wgs-to-plane", "66.5,-171.5,100", "--zone 32"},
      {"wgs-to-plane", "66.5,-171.5,100", "--axial-meridian -171"},
      {"sk42-to-plane", "55.5,-1", "--zone 60"},
      {"wgs-to-sk42", "-62.673788,-62.673788,0", "--zone 50"},
      {"sk42-to-plane", "10,-180", "--zone 31"},
      {"sk42-to-plane", "10,179.9", "--zone 30"},
      {"sk42-to-plane", "10,-0.5", "--zone 60"},
  };
  ScratchDirectory dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + c.zone + " " + c.point);
    const ProgramRun automatic = dir.Run(c.command + " --zone auto --zone-prefix", c.point + "\n");
    const ProgramRun fixed = dir.Run(c.command + " " + c.zone + " --zone-prefix", c.point + "\n");
    ASSERT_EQ(fixed.exitCode, 0) << fixed.err;
    EXPECT_EQ(fixed.out, automatic.out);
  }
  const ProgramRun issue = dir.Run("wgs-to-plane --zone 32", "66.5,-171.5,100\n");
  EXPECT_EQ(issue.out, "66.5,-171.5,100,7378830.70,477588.10\n");
}

TEST(CliDirections, PlaneInputOutsideItsZoneIsABadRow) {
  // The window and the sheet convert such rows as the series gives them.
  const BadColumns cases[] = {
      {"plane-to-sk42 --zone 11", "6113203.45,11416872.61\n", 1,
       "perevod-cli: -:1:12: '11416872.61' is not a Y from 0 to 999999.99 (if Y starts with the "
       "zone number, use --zone-prefix)\n"},
      {"plane-to-wgs --zone 11 --columns 1,2,3", "6113203.45,-0.5,0\n", 1,
       "perevod-cli: -:1:12: '-0.5' is not a Y from 0 to 999999.99 (if Y starts with the zone "
       "number, use --zone-prefix)\n"},
      {"plane-to-sk42 --zone 11", "20000000,416872.61\n", 1,
       "perevod-cli: -:1: X and Y give a latitude beyond 90 degrees; they are no point of the "
       "zone\n"},
      {"plane-to-sk42 --zone-prefix", "-20000000,11416872.61\n", 1,
       "perevod-cli: -:1: X and Y give a latitude beyond 90 degrees; they are no point of the "
       "zone\n"},
      {"plane-to-sk42 --zone 11", "6113203.45,999999.99\n", 0, ""},
      {"plane-to-sk42 --zone 11", "6113203.45,0\n", 0, ""},
  };
  ScratchDirectory dir;
  for (const BadColumns& c : cases) {
    SCOPED_TRACE(c.arguments + " " + c.input);
    const ProgramRun run = dir.Run(c.arguments, c.input);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err, c.message);
  }
}

TEST(CliDirections, LongitudesAfterAPlaneStepAreWithinHalfATurn) {
  // West of Greenwich and on either side of the antimeridian, out and back.
  const double longitudes[] = {-62.673788, -179.9, 179.9, -0.12, -171.5, 180};
  std::string points;
  for (double l : longitudes) points += "50," + std::to_string(l) + ",0\n";
  ScratchDirectory dir;
  const ProgramRun plane = dir.Run("wgs-to-sk42 --zone auto --zone-prefix", points);
  ASSERT_EQ(plane.exitCode, 0) << plane.err;
  const ProgramRun back = dir.Run("plane-to-wgs --zone-prefix", plane.out);
  ASSERT_EQ(back.exitCode, 0) << back.err;
  std::size_t i = 0;
  for (std::size_t start = 0; start < back.out.size(); ++i) {
    const std::size_t end = back.out.find('\n', start);
    const std::string line = back.out.substr(start, end - start);
    start = end + 1;
    ASSERT_LT(i, std::size(longitudes));
    SCOPED_TRACE(line);
    std::vector<double> fields;
    for (std::size_t at = 0; at <= line.size();) {
      const std::size_t comma = std::min(line.find(',', at), line.size());
      fields.push_back(std::stod(line.substr(at, comma - at)));
      at = comma + 1;
    }
    for (const double l : {fields[1], fields[4]}) {  // L of WGS-84 and of SK-42
      EXPECT_GT(l, -180);
      EXPECT_LE(l, 180);
    }
    EXPECT_NEAR(std::remainder(fields[1] - longitudes[i], 360), 0, 1e-6);
  }
  EXPECT_EQ(i, std::size(longitudes));
  // The issue's point: the shifted double, every digit of it.
  EXPECT_EQ(dir.Run("plane-to-wgs --zone-prefix", "0,0,0,0,0,-243.910082632639,-6952266.20,"
                                                  "50516754.53\n")
                .out,
            "-62.6737879940792,-62.6737881695524,-0.00128060704403588,-62.6744784268815,"
            "-62.6729988814778,-243.910082632639,-6952266.20,50516754.53\n");
}

}  // namespace
