// The one delimiter guess and quoting rule shared by the built-in sheet and the command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheet/DelimitedText.h"

namespace {

struct Guess {
  std::string text;
  char delimiter;
};

const Guess kGuesses[] = {
    {"55.1,37.6,150", ','},
    {"55,1;37,6;150", ';'},  // decimal commas: the semicolon delimits
    {"55.1;37.6;150", ';'},
    {"55.1\t37.6\t150", '\t'},
    {"55,1\t37,6;150", '\t'},
    {"150", ','},
    {"", ','},
    {"\n\r\n55;1\n", ';'},         // the first line that is not empty
    {"55,1,2\n1;2;3\n", ','},      // only the first line counts
    {"55.1,37.6,\"a;b\"\n", ','},  // a semicolon inside quotes is text
    {"\"B;L\tH\";\"x\"\n", ';'},   // so is a tab
    {"\"a\nb;c\",1\n", ','},       // a quoted line end does not end the first line
    {"\"open;1\n", ','},           // an open quote hides the rest
    {"x\"y;z\",1\n", ';'},         // a quote inside a field is an ordinary character
};

TEST(DelimitedText, GuessesTheDelimiterFromTheFirstLine) {
  for (const Guess& g : kGuesses) {
    SCOPED_TRACE(g.text);
    EXPECT_EQ(sheet::GuessDelimiter(g.text), g.delimiter);
  }
}

struct Split {
  std::string line;
  std::vector<std::string> fields;  // empty when the line cannot be split
};

const Split kSplits[] = {
    {"55.1,37.6,150", {"55.1", "37.6", "150"}},
    {"", {""}},
    {",", {"", ""}},
    {"\"a,b\",c", {"\"a,b\"", "c"}},
    {"\"a\"\",b\",c", {"\"a\"\",b\"", "c"}},
    {"\"a\"x,b", {"\"a\"x", "b"}},
    {"a\"b,c", {"a\"b", "c"}},
    {"\"a,b", {}},
    {"x,\"\"\"", {}},
};

TEST(DelimitedText, SplitsALineKeepingEachFieldAsItStands) {
  std::vector<std::string_view> fields;
  for (const Split& s : kSplits) {
    SCOPED_TRACE(s.line);
    const bool closed = sheet::SplitFields(s.line, ',', fields);
    EXPECT_EQ(closed, !s.fields.empty());
    if (closed) {
      EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.end()), s.fields);
    }
  }
  EXPECT_EQ(sheet::Unquoted("\"55.1\""), "55.1");
  EXPECT_EQ(sheet::Unquoted("\""), "\"");
  EXPECT_EQ(sheet::Unquoted("55.1"), "55.1");
}

TEST(DelimitedText, ParsesWholeTextsWithQuotedLineEnds) {
  using Rows = sheet::TextRows;
  EXPECT_EQ(sheet::ParseDelimited("", ','), Rows{});
  EXPECT_EQ(sheet::ParseDelimited("a,b\r\nc\rd\n", ','), (Rows{{"a", "b"}, {"c"}, {"d"}}));
  EXPECT_EQ(sheet::ParseDelimited("a,\n\n,", ','), (Rows{{"a", ""}, {""}, {"", ""}}));
  EXPECT_EQ(sheet::ParseDelimited("\"x\ny\",\"q\"\"\"z\n", ','), (Rows{{"x\ny", "q\"z"}}));
  EXPECT_EQ(sheet::ParseDelimited("a\"b\tc", '\t'), (Rows{{"a\"b", "c"}}));
  EXPECT_EQ(sheet::ParseDelimited("\"open\n,", ','), (Rows{{"open\n,"}}));
}

TEST(DelimitedText, FormattedRowsParseBackAsTheyWere) {
  const sheet::TextRows rows{{"55.1", "", "a,b"}, {"say \"hi\"", "two\nlines", "\r"}, {""}};
  for (const char delimiter : {',', ';', '\t'}) {
    const std::string text = sheet::FormatDelimited(rows, delimiter);
    EXPECT_EQ(sheet::ParseDelimited(text, delimiter), rows);
  }
  EXPECT_EQ(sheet::FormatDelimited({{"55,1", "37.6"}}, ';'), "55,1;37.6\n");
  EXPECT_EQ(sheet::FormatDelimited({{"55,1", "37.6"}}, ','), "\"55,1\",37.6\n");
}

}  // namespace
