// Rows of cell texts to and from delimited text: CSV files and the
// tab-separated text that spreadsheets exchange through the clipboard.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

using TextRows = std::vector<std::vector<std::string>>;

// Splits text into rows at line ends (LF, CR LF or CR) and into cells at the
// separator. A cell may be quoted with '"', a doubled quote standing for one;
// quoted cells may hold separators and line ends. A final line end ends the
// last row rather than starting an empty one.
TextRows ParseDelimited(std::string_view text, char separator);

// The separator of a CSV file: whichever of ',', ';' and tab occurs most often
// outside quotes in its first line; ',' when none does.
char DetectCsvSeparator(std::string_view text);

// One line per row, ending in "\n"; a cell holding the separator, a quote or a
// line end is quoted.
std::string FormatDelimited(const TextRows& rows, char separator);

}  // namespace platform
