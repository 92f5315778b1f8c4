/*
 * Turns delimited text into fields or rows and back by forward scans that keep no state between
 * calls. The delimiter guess and both splitters find the end of a quoted field through one helper,
 * so they agree on where quotes close, but they treat an unclosed quote differently: the guess
 * stops looking, the line splitter fails, and the whole-text parser takes the rest as cell text.
 * The line splitter hands out views into the caller's line, which must outlive them, while the
 * parser builds its own strings.
 */
#include "sheet/DelimitedText.h"

#include <algorithm>

namespace sheet {

namespace {

// The position just after the quote that closes the quoted field opening at
// text[open], or npos when it is not closed.
std::size_t AfterClosingQuote(std::string_view text, std::size_t open) {
  std::size_t at = open + 1;
  for (;;) {
    const std::size_t quote = text.find('"', at);
    if (quote == std::string_view::npos) return std::string_view::npos;
    // A doubled quote is skipped as a pair: in "a""b",c the quotes at 2 and 3 are passed over, the
    // one at 5 closes, and 6 is returned.
    if (quote + 1 < text.size() && text[quote + 1] == '"') {
      at = quote + 2;
      continue;
    }
    return quote + 1;
  }
}

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

void AppendQuoted(std::string_view cell, std::string& out) {
  out += '"';
  for (const char c : cell) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

char GuessDelimiter(std::string_view text) {
  const std::size_t start = text.find_first_not_of("\r\n");
  if (start == std::string_view::npos) return ',';
  bool semicolon = false;
  bool fieldStart = true;
  for (std::size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' && fieldStart) {
      i = AfterClosingQuote(text, i);
      if (i == std::string_view::npos) break;
      // Steps back one because the loop's own increment follows; otherwise the character after the
      // closing quote, perhaps a tab, would be missed.
      --i;
      fieldStart = false;
      continue;
    }
    if (IsLineEnd(c)) break;
    if (c == '\t') return '\t';
    if (c == ';') semicolon = true;
    // Any of the three may be the delimiter, so each may start a field.
    fieldStart = c == ',' || c == ';';
  }
  return semicolon ? ';' : ',';
}

bool SplitFields(std::string_view line, char delimiter, std::vector<std::string_view>& fields) {
  fields.clear();
  std::size_t start = 0;
  for (;;) {
    std::size_t end = start;
    if (end < line.size() && line[end] == '"') {
      end = AfterClosingQuote(line, end);
      if (end == std::string_view::npos) return false;
    }
    // The search starts past the closing quote, so delimiters inside it are not seen. A delimiter
    // at the end of the line leaves start at line.size(), which gives a last empty field.
    end = line.find(delimiter, end);
    if (end == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return true;
    }
    fields.push_back(line.substr(start, end - start));
    start = end + 1;
  }
}

std::string_view Unquoted(std::string_view field) {
  // The size check keeps a lone quote from counting as both the opening and the closing one.
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
    return field.substr(1, field.size() - 2);
  return field;
}

TextRows ParseDelimited(std::string_view text, char delimiter) {
  TextRows rows;
  std::vector<std::string> row;
  std::string cell;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '"') {
      std::size_t end = AfterClosingQuote(text, i);
      const std::size_t closing = end == std::string_view::npos ? text.size() : end - 1;
      for (std::size_t k = i + 1; k < closing; ++k) {
        cell += text[k];
        if (text[k] == '"') ++k;  // a doubled quote stands for one
      }
      i = end == std::string_view::npos ? text.size() : end;
    }
    // The rest of the cell, up to the delimiter or the line end.
    while (i < text.size() && text[i] != delimiter && !IsLineEnd(text[i])) cell += text[i++];
    row.push_back(std::move(cell));
    cell.clear();
    if (i == text.size()) break;
    if (text[i] == delimiter) {
      ++i;
      // The loop ends here, so the empty cell after a final delimiter is added now: "a," gives two
      // cells.
      if (i == text.size()) row.emplace_back();
      continue;
    }
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    ++i;
    rows.push_back(std::move(row));
    row.clear();
  }
  if (!row.empty()) rows.push_back(std::move(row));
  return rows;
}

std::string FormatDelimited(const TextRows& rows, char delimiter) {
  const std::string special{delimiter, '"', '\n', '\r'};
  std::string out;
  for (const auto& row : rows) {
    for (std::size_t k = 0; k < row.size(); ++k) {
      if (k > 0) out += delimiter;
      const std::string& cell = row[k];
      if (cell.find_first_of(special) == std::string::npos)
        out += cell;
      else
        AppendQuoted(cell, out);
    }
    out += '\n';
  }
  return out;
}

void AppendFileRow(std::span<const std::string> cells, std::size_t width, char delimiter,
                   std::string& out) {
  constexpr std::string_view kGuessed = "\t;,\"\r\n";
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  for (std::size_t k = 0; k < cells.size(); ++k) {
    if (k > 0) out += delimiter;
    const std::string& cell = cells[k];
    if (cell.find_first_of(kGuessed) == std::string::npos && !cell.starts_with(kByteOrderMark))
      out += cell;
    else
      AppendQuoted(cell, out);
  }
  // A row of n cells already has n - 1 delimiters, and an empty row has none, hence the 1: width 3
  // needs two delimiters for no cells or for one.
  if (width > cells.size()) out.append(width - std::max<std::size_t>(cells.size(), 1), delimiter);
  out += '\n';
}

}  // namespace sheet
