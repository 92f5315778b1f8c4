/*
 * Cuts a line into views of the caller's text without copying it, so the fields hold only while
 * that text lives unchanged.
 */
#include "cli/CsvLine.h"

namespace cli {

char DetectDelimiter(std::string_view firstLine) {
  if (firstLine.find('\t') != std::string_view::npos) return '\t';
  if (firstLine.find(';') != std::string_view::npos) return ';';
  return ',';
}

bool SplitFields(std::string_view line, char delimiter, std::vector<std::string_view>& fields) {
  fields.clear();
  std::size_t start = 0;
  for (;;) {
    std::size_t end = start;
    if (end < line.size() && line[end] == '"') {
      ++end;
      for (;;) {
        const std::size_t quote = line.find('"', end);
        if (quote == std::string_view::npos) return false;
        end = quote + 1;
        // A second quote right after the first is content, so the scan goes on: in "a"";b";c the
        // first field ends at the last quote.
        if (end < line.size() && line[end] == '"') {
          ++end;
          continue;
        }
        break;
      }
    }
    end = line.find(delimiter, end);
    if (end == std::string_view::npos) {
      // An empty line thus gives one empty field, and a trailing delimiter an empty last one.
      fields.push_back(line.substr(start));
      return true;
    }
    fields.push_back(line.substr(start, end - start));
    start = end + 1;
  }
}

std::string_view Unquoted(std::string_view field) {
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
    return field.substr(1, field.size() - 2);
  return field;
}

}  // namespace cli
