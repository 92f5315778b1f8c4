// Splitting one line of delimited text into fields, and guessing the delimiter.
#pragma once

#include <string_view>
#include <vector>

namespace cli {

// The delimiter a file most likely uses, judged from its first line: a tab if
// there is one, else a semicolon if there is one, else a comma.
char DetectDelimiter(std::string_view firstLine);

// Splits a line (without its line end) into fields. A field that starts with a
// double quote runs to the matching closing quote ("" inside stands for one
// quote), so delimiters inside quotes do not split. Fields keep their quotes.
// Returns false when a quoted field is not closed before the end of the line.
bool SplitFields(std::string_view line, char delimiter, std::vector<std::string_view>& fields);

// The text inside a quoted field, or the field itself when it is not quoted.
// Doubled quotes inside are kept doubled: a number never contains one.
std::string_view Unquoted(std::string_view field);

}  // namespace cli
