// Delimited text: CSV files, and the tab-separated text that spreadsheets
// exchange through the clipboard. One quoting rule and one delimiter guess for
// the built-in sheet and the command line.
//
// Quoting: a field that starts with '"' runs to the matching closing quote, a
// doubled quote inside standing for one, so delimiters (and, in whole texts,
// line ends) inside quotes do not split; anything after the closing quote up
// to the next delimiter still belongs to the field. A quote elsewhere is an
// ordinary character.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sheet {

using TextRows = std::vector<std::vector<std::string>>;

// The delimiter a text most likely uses, judged from its first line that is
// not empty, outside quotes: a tab if there is one, else ';' if there is one,
// else ','. A tab or a semicolon never stands in a number, while a comma may
// be a decimal comma ("55,1;37,6;150" is three fields).
char GuessDelimiter(std::string_view text);

// Splits one line (without its line end) into fields, without copying. Fields
// keep their quotes. Returns false when a quoted field is not closed before
// the end of the line.
bool SplitFields(std::string_view line, char delimiter, std::vector<std::string_view>& fields);

// The text inside a quoted field, or the field itself when it is not quoted.
// Doubled quotes inside are kept doubled: a number never contains one.
std::string_view Unquoted(std::string_view field);

// Splits a whole text into rows at line ends (LF, CR LF or CR) and into cells
// at the delimiter, taking the quotes off. A final line end ends the last row
// rather than starting an empty one; a quote left open runs to the end.
TextRows ParseDelimited(std::string_view text, char delimiter);

// One line per row, ending in "\n"; a cell holding the delimiter, a quote or a
// line end is quoted.
std::string FormatDelimited(const TextRows& rows, char delimiter);

// Appends one row of a delimited file to `out`: the cells, then empty cells up
// to `width`, then "\n". Every cell that holds a character the delimiter guess
// looks at (a tab, ';', ',', a quote, a line end), or that starts with a
// byte-order mark, is quoted, so that a file whose rows all have the same
// width reads back, delimiter guessed, into exactly the same cells.
void AppendFileRow(std::span<const std::string> cells, std::size_t width, char delimiter,
                   std::string& out);

}  // namespace sheet
