/*
 * Both directions follow one quoting rule: a cell wrapped in quotes may hold separators and line
 * ends, and a quote inside it is doubled. Parsing is a single pass over the bytes with a flag for
 * being inside quotes; formatting quotes just the cells that need it. The separator guess reads no
 * further than the first unquoted line end.
 */
#include "platform/DelimitedText.h"

#include <array>

namespace platform {

TextRows ParseDelimited(std::string_view text, char separator) {
  TextRows rows;
  std::vector<std::string> row;
  std::string cell;
  bool quoted = false;     // inside a quoted cell
  bool rowOpen = false;    // something of the current row has been seen
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c != '"') {
        cell += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else {
        quoted = false;
      }
      continue;
    }
    // A quote opens quoting only at the start of a cell; later on, as in ab"c, it is kept as text.
    if (c == '"' && cell.empty()) {
      quoted = true;
      rowOpen = true;
    } else if (c == separator) {
      row.push_back(std::move(cell));
      cell.clear();
      rowOpen = true;
    } else if (c == '\n' || c == '\r') {
      // CR LF is stepped over as one line end; otherwise the LF would add a row with one empty
      // cell.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      row.push_back(std::move(cell));
      cell.clear();
      rows.push_back(std::move(row));
      row.clear();
      rowOpen = false;
    } else {
      cell += c;
      rowOpen = true;
    }
  }
  // Keeps a last row that has no line end: "a,b" and "a,b\n" both give one row.
  if (rowOpen) {
    row.push_back(std::move(cell));
    rows.push_back(std::move(row));
  }
  return rows;
}

char DetectCsvSeparator(std::string_view text) {
  constexpr std::array<char, 3> candidates{',', ';', '\t'};
  std::array<int, 3> counts{};
  bool quoted = false;
  for (const char c : text) {
    // A doubled quote flips the flag twice and leaves it as it was.
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n' || c == '\r') break;
    for (std::size_t k = 0; k < candidates.size(); ++k) counts[k] += c == candidates[k];
  }
  std::size_t best = 0;
  for (std::size_t k = 1; k < candidates.size(); ++k)
    if (counts[k] > counts[best]) best = k;
  return candidates[best];
}

std::string FormatDelimited(const TextRows& rows, char separator) {
  std::string out;
  for (const auto& row : rows) {
    for (std::size_t k = 0; k < row.size(); ++k) {
      if (k > 0) out += separator;
      const std::string& cell = row[k];
      if (cell.find_first_of(std::string{separator, '"', '\n', '\r'}) == std::string::npos) {
        out += cell;
        continue;
      }
      out += '"';
      for (const char c : cell) {
        // a"b is written as "a""b".
        if (c == '"') out += '"';
        out += c;
      }
      out += '"';
    }
    out += '\n';
  }
  return out;
}

}  // namespace platform
