// The file conversions write exactly the texts the spreadsheet's row
// conversions write, whatever the delimiter, dialect, header or thread count.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "geodesy/NumberText.h"
#include "sheet/RowConversions.h"
#include "sheet/SheetColumn.h"
#include "tests/support/InMemoryRow.h"

using namespace cli_test;

namespace {

using Table = std::vector<std::vector<std::string>>;

std::string Commas(std::string text) {
  std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

// One line per row; with decimal commas the sheet's columns 1-8 are written with them.
std::string Join(const Table& rows, char delimiter, bool decimalComma) {
  std::string text;
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) text += delimiter;
      text += decimalComma && i < sheet::kLastSheetColumn ? Commas(row[i]) : row[i];
    }
    text += '\n';
  }
  return text;
}

Table ConvertedBySheet(const Table& rows, cli::Conversion conversion) {
  sheet::FixedRowSettings settings = DefaultSettings();
  Table converted;
  for (const auto& row : rows) {
    InMemoryRow memory(row);
    if (conversion == cli::Conversion::WgsToSk42)
      sheet::ConvertWgsToSk42Row(memory, settings);
    else
      sheet::ConvertPlaneToWgsRow(memory, settings);
    converted.push_back(memory.Texts());
  }
  return converted;
}

// WGS-84 rows: the sheet's columns 4-8 hold old results to be overwritten, 9
// and 10 pass through.
const Table kWgsRows = {
    {"55.1", "61.6", "150", "old", "old", "old", "old", "old", "Москва", "1.5"},
    {"  56.5 ", "61.0", "200", "", "", "", "", "", "", ""},
    {"-33.9", "64.4", "10", "1", "2", "3", "4", "5", "south", "x"},
    {"0", "63", "0", "", "", "", "", "", "", ""},
    {"1e1", "6.3e1", "-0.5", "", "", "", "", "", "", ""},
    {"+70.000001", "66.5", "1234.5678", "", "", "", "", "", "", ""},
    {"55.13593113", "61.69561111", "193.944", "", "", "", "", "", "", "end"},
};

// Rows with only the three input columns get the five output columns added.
const Table kShortWgsRows = {{"55.1", "61.6", "150"}, {"61.25", "64.75", "0"}, {"45", "60", "-20"}};

// Plane rows: SK-42 H, X, Y in columns 6-8.
const Table kPlaneRows = {
    {"", "", "", "", "", "6", "6113203.45", "416872.61", "window point"},
    {"", "", "", "", "", "0", "6113203.45", "500000", "on the axial meridian"},
    {"", "", "", "", "", "0", "0", "416872.61", "on the equator"},
    {"1", "2", "3", "4", "5", "145.8", "6407652.39", "612345.67", "old results"},
    {"", "", "", "", "", "-12.5", "7765432.1", "389012.34", ""},
};

struct Case {
  const char* name;
  cli::Conversion conversion;
  const Table* rows;
};

const Case kCases[] = {{"wgs", cli::Conversion::WgsToSk42, &kWgsRows},
                       {"short_wgs", cli::Conversion::WgsToSk42, &kShortWgsRows},
                       {"plane", cli::Conversion::PlaneToWgs, &kPlaneRows}};

struct Layout {
  const char* name;
  char delimiter;
  bool decimalComma;
};

const Layout kLayouts[] = {
    {"comma", ',', false}, {"semicolon", ';', false}, {"tab", '\t', false}, {"russian", ';', true}};

TEST(CliConversion, WritesTheTextsOfTheSheetRowConversions) {
  for (const Case& c : kCases) {
    const Table expected = ConvertedBySheet(*c.rows, c.conversion);
    for (const Layout& layout : kLayouts) {
      for (const bool header : {false, true}) {
        for (const unsigned threads : {1u, 4u}) {
          SCOPED_TRACE(std::string(c.name) + ", " + layout.name + (header ? ", header" : "") +
                       ", threads " + std::to_string(threads));
          std::string headerLine;
          for (std::size_t i = 0; header && i < c.rows->front().size(); ++i)
            headerLine +=
                (i > 0 ? std::string(1, layout.delimiter) : "") + "column " + std::to_string(i + 1);
          // Rows of fewer than eight fields gain the sheet's columns, and the
          // header their names.
          std::string expectedHeader = headerLine;
          const std::vector<std::string> added = {"B_SK42", "L_SK42", "H_SK42", "X", "Y"};
          for (std::size_t column = c.rows->front().size() + 1; header && column <= 8; ++column)
            expectedHeader += layout.delimiter + added[column - 4];
          if (header) {
            headerLine += '\n';
            expectedHeader += '\n';
          }
          cli::BatchOptions options;
          options.conversion = c.conversion;
          options.settings = DefaultSettings();
          options.decimalComma = layout.decimalComma;
          options.header = header;
          options.threads = threads;
          if (header) options.delimiter = layout.delimiter;  // else detected

          const BatchOutput out =
              RunInMemory(headerLine + Join(*c.rows, layout.delimiter, layout.decimalComma),
                          options, {5, 1, 64});
          EXPECT_EQ(out.text,
                    expectedHeader + Join(expected, layout.delimiter, layout.decimalComma));
          EXPECT_TRUE(out.messages.empty());
          EXPECT_EQ(out.summary.rows, c.rows->size());
          EXPECT_EQ(out.summary.badRows, 0u);
          EXPECT_FALSE(out.summary.stopped);
        }
      }
    }
  }
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields(1);
  for (const char ch : line) {
    if (ch == ',')
      fields.emplace_back();
    else if (ch != '\n')
      fields.back() += ch;
  }
  return fields;
}

cli::BatchOptions PlaneOptions() {
  cli::BatchOptions options;
  options.conversion = cli::Conversion::PlaneToWgs;
  options.settings = DefaultSettings();
  return options;
}

TEST(CliConversion, GivesTheKnownSk42OfPlanePoints) {
  const struct {
    const char* line;
    const char* b;
    const char* l;
  } points[] = {
      {",,,,,6,6113203.45,416872.61", "55.135548982534", "61.6966005339527"},
      {",,,,,6,6113203.45,500000", nullptr, "63"},
      {",,,,,6,0,416872.61", "0", nullptr},
  };
  for (const auto& p : points) {
    const std::vector<std::string> fields =
        Fields(RunInMemory(std::string(p.line) + "\n", PlaneOptions()).text);
    ASSERT_EQ(fields.size(), 8u) << p.line;
    if (p.b) {
      EXPECT_EQ(fields[3], p.b) << p.line;
    }
    if (p.l) {
      EXPECT_EQ(fields[4], p.l) << p.line;
    }
  }
}

TEST(CliConversion, KeepsLineEndsByteOrderMarkAndQuotedFields) {
  const std::string input =
      "\xEF\xBB\xBF,,,,,6,6113203.45,416872.61,\"Point, north\"\r\n"
      ",,,,,6,6113203.45,416872.61,\"say \"\"hi\"\"\"\n"
      ",,,,,6,6113203.45,\"416872.61\",last";
  const BatchOutput out = RunInMemory(input, PlaneOptions());
  const std::string converted =
      "55.1359435586037,61.6953258381162,-15.9577805350488,"
      "55.135548982534,61.6966005339527,6,6113203.45,";
  EXPECT_EQ(out.text, "\xEF\xBB\xBF" + converted + "416872.61,\"Point, north\"\r\n" + converted +
                          "416872.61,\"say \"\"hi\"\"\"\n" + converted + "\"416872.61\",last\n");
  EXPECT_TRUE(out.messages.empty());
}

TEST(CliConversion, PassesEmptyLinesThrough) {
  const BatchOutput out =
      RunInMemory("\n,,,,,6,0,500000\r\n\r\n\n,,,,,6,0,500000\n\n", PlaneOptions());
  const std::string converted =
      "-0.000776061319354074,62.9994601914732,-1.77841199504461,0,63,6,0,500000";
  EXPECT_EQ(out.text, "\n" + converted + "\r\n\r\n\n" + converted + "\n\n");
  EXPECT_EQ(out.summary.rows, 2u);
  EXPECT_TRUE(out.messages.empty());
}

cli::BatchOptions WgsOptions() {
  cli::BatchOptions options;
  options.settings = DefaultSettings();
  return options;
}

TEST(CliConversion, FieldsAfterTheColumnsReadPassThrough) {
  const Table rows = {{"55.1", "61.6", "150"},
                      {"55.1", "61.6", "150", "", "", "", "", "", "note"},
                      {"55.1", "61.6", "150", "1"}};
  const BatchOutput out = RunInMemory(Join(rows, ',', false), WgsOptions());
  EXPECT_EQ(out.text, Join(ConvertedBySheet(rows, cli::Conversion::WgsToSk42), ',', false));
  EXPECT_TRUE(out.messages.empty());
}

TEST(CliConversion, TheHeaderIsTheFirstLineThatIsNotEmpty) {
  cli::BatchOptions options = WgsOptions();
  options.header = true;
  const std::string converted =
      Join(ConvertedBySheet({{"55.1", "61.6", "150"}}, cli::Conversion::WgsToSk42), ';', false);
  const BatchOutput out = RunInMemory("\r\n\nB;L;H\n55.1;61.6;150\n", options);
  EXPECT_EQ(out.text, "\r\n\nB;L;H;B_SK42;L_SK42;H_SK42;X;Y\n" + converted);
  EXPECT_TRUE(out.messages.empty());
  EXPECT_EQ(out.summary.rows, 1u);
}

TEST(CliConversion, LinesUpToTheLengthLimitAreRows) {
  // Blanks after a number are part of its text.
  const std::string row = "55.1,61.6,150";
  const std::string longest = row + std::string(1048576 - row.size(), ' ');
  std::string results =
      Join(ConvertedBySheet({{"55.1", "61.6", "150"}}, cli::Conversion::WgsToSk42), ',', false);
  results = results.substr(row.size(), results.size() - row.size() - 1);
  const struct {
    std::string input, output;
  } cases[] = {
      {longest + "\n" + longest + "\n", longest + results + "\n" + longest + results + "\n"},
      {longest + "\r\n" + longest + "\r\n",
       longest + results + "\r\n" + longest + results + "\r\n"},
      {longest + "\n" + longest, longest + results + "\n" + longest + results + "\n"},
  };
  for (const auto& c : cases) {
    const BatchOutput out = RunInMemory(c.input, WgsOptions(), {4096});
    EXPECT_TRUE(out.messages.empty());
    EXPECT_TRUE(out.text == c.output);  // not printed: two megabytes
    EXPECT_EQ(out.summary.rows, 2u);
  }
}

TEST(CliConversion, EmptyInputGivesEmptyOutput) {
  for (const std::string input : {"", "\xEF\xBB\xBF"}) {
    const BatchOutput out = RunInMemory(input, PlaneOptions());
    EXPECT_EQ(out.text, input);
    EXPECT_EQ(out.summary.rows, 0u);
  }
}

}  // namespace
