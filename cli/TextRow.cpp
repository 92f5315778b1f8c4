/*
 * Holds a row as views of its fields, so untouched fields are written out exactly as read. Reads
 * go through NumberText, which strips quotes and normalizes the decimal separator before parsing.
 * Writes put their text in written_ and point the field's view at it. Reset takes new fields and
 * reuses the written_ strings, so views of the previous row's written texts must no longer be in
 * use.
 */
#include "cli/TextRow.h"

#include <algorithm>
#include <stdexcept>

#include "geodesy/NumberText.h"
#include "sheet/DelimitedText.h"
#include "sheet/Zones.h"

namespace cli {

void TextRow::Reset(const std::vector<std::string_view>& fields) {
  fields_ = fields;
  used_ = 0;
}

namespace {

std::string_view FieldAt(const std::vector<std::string_view>& fields, int column) {
  return column >= 1 && static_cast<std::size_t>(column) <= fields.size() ? fields[column - 1]
                                                                          : std::string_view();
}

}  // namespace

// The result views either the field itself or number_, which the next call needing a rewrite
// overwrites. With a decimal comma, a quoted 12,5 becomes 12.5.
std::string_view TextRow::NumberText(std::string_view field) {
  const std::string_view text = sheet::Unquoted(field);
  const bool escapedQuotes = text.size() != field.size() && text.find("\"\"") != std::string_view::npos;
  if (!decimalComma_ && !escapedQuotes) return text;
  number_.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Skips the first quote of a doubled pair, so one is kept.
    if (escapedQuotes && c == '"' && i + 1 < text.size() && text[i + 1] == '"') ++i;
    number_.push_back(decimalComma_ && c == ',' ? '.' : c);
  }
  return number_;
}

long double TextRow::ReadNumber(int column) {
  const std::string_view field = FieldAt(fields_, column);
  try {
    return geodesy::ParseNumber(NumberText(field));
  } catch (const geodesy::NotANumber&) {
    // Reports the field as it stands in the file, not the normalized text.
    throw BadField(column, field);
  }
}

double TextRow::ReadAngle(int column, sheet::Axis axis) {
  const std::string_view field = FieldAt(fields_, column);
  try {
    return sheet::ReadAngle(NumberText(field), axis);
  } catch (const geodesy::NotANumber&) {
    throw BadField(column, field);
  }
}

sheet::ZonedY TextRow::ReadZonedY(int column) {
  const std::string_view field = FieldAt(fields_, column);
  const std::string_view text = NumberText(field);
  const std::optional<sheet::ZonedEasting> zoned = sheet::SplitZoneNumber(text);
  if (!zoned) {
    // A plain number lacking a zone gets its own message; other text gets the default one.
    if (geodesy::IsNumberText(text))
      throw BadField(column, field, "has no zone number from 1 to 60 in front of its six whole digits");
    throw BadField(column, field);
  }
  return {zoned->zone, geodesy::ParseNumber(zoned->easting)};
}

void TextRow::WriteText(int column, std::string_view text) {
  if (column < 1) throw std::logic_error("TextRow::WriteText: column " + std::to_string(column));
  // Each write takes a fresh slot, even for a column already written in this row; the deque grows
  // only when no earlier row left one to reuse.
  if (used_ == written_.size()) written_.emplace_back();
  std::string& stored = written_[used_++];
  stored.assign(text);
  if (decimalComma_) std::replace(stored.begin(), stored.end(), '.', ',');
  if (quoteWritten_) stored = '"' + stored + '"';
  // Writing column 5 of a three-field row leaves column 4 empty.
  if (fields_.size() < static_cast<std::size_t>(column)) fields_.resize(column);
  fields_[column - 1] = stored;
}

void TextRow::ClearColumns(int first, int last) {
  if (fields_.size() < static_cast<std::size_t>(last)) fields_.resize(last);
  // Only the views are emptied; slots in written_ stay taken until Reset.
  for (int c = first; c <= last; ++c) fields_[c - 1] = {};
}

void TextRow::AppendTo(std::string& out, char delimiter) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (i > 0) out.push_back(delimiter);
    out.append(fields_[i]);
  }
}

}  // namespace cli
