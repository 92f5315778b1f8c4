#include "cli/TextRow.h"

#include <algorithm>
#include <stdexcept>

#include "geodesy/NumberText.h"
#include "sheet/DelimitedText.h"

namespace cli {

void TextRow::Reset(const std::vector<std::string_view>& fields) { fields_ = fields; }

long double TextRow::ReadNumber(int column) {
  const std::string_view field = column >= 1 && static_cast<std::size_t>(column) <= fields_.size()
                                     ? fields_[column - 1]
                                     : std::string_view();
  std::string_view text = sheet::Unquoted(field);
  if (decimalComma_) {
    number_.assign(text);
    std::replace(number_.begin(), number_.end(), ',', '.');
    text = number_;
  }
  try {
    return geodesy::ParseNumber(text);
  } catch (const geodesy::NotANumber&) {
    throw BadField(column, field);
  }
}

void TextRow::WriteText(int column, std::string_view text) {
  if (column < sheet::kFirstSheetColumn || column > sheet::kLastSheetColumn)
    throw std::logic_error("TextRow::WriteText: column " + std::to_string(column));
  std::string& stored = written_[column - 1];
  stored.assign(text);
  if (decimalComma_) std::replace(stored.begin(), stored.end(), '.', ',');
  if (fields_.size() < static_cast<std::size_t>(column)) fields_.resize(column);
  fields_[column - 1] = stored;
}

void TextRow::ClearColumns(int first, int last) {
  if (fields_.size() < static_cast<std::size_t>(last)) fields_.resize(last);
  for (int c = first; c <= last; ++c) fields_[c - 1] = {};
}

void TextRow::AppendTo(std::string& out, char delimiter) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (i > 0) out.push_back(delimiter);
    out.append(fields_[i]);
  }
}

}  // namespace cli
