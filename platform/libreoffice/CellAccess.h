// How a cell of a Calc sheet is read for a batch and written from our text.
#pragma once

#include <map>
#include <string_view>

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/uno/Any.hxx>
#include <com/sun/star/util/XNumberFormats.hpp>

#include "platform/libreoffice/OfficeText.h"
#include "sheet/Spreadsheet.h"

namespace platform::libreoffice {

// Which number formats of one document show a value as a date, a time or a
// truth value; each format is looked up once.
class ShownFormats {
 public:
  explicit ShownFormats(css::uno::Reference<css::util::XNumberFormats> formats)
      : formats_(std::move(formats)) {}
  // Whether a value under this format key is read as the text it shows.
  bool ShowsText(sal_Int32 key);

 private:
  css::uno::Reference<css::util::XNumberFormats> formats_;
  std::map<sal_Int32, bool> shows_;
};

// One element of a cell range's data array as the batch reads it: a number as
// its value, unless its cell shows a date, time or truth value; a text as
// itself; an empty cell as empty. An error value (void in the array) and a
// value that shows text are read as the cell's displayed text, fetched by
// shown() only then.
template <class Shown>
sheet::CellValue CellFromData(const css::uno::Any& data, bool showsText, Shown&& shown);

// The same for one cell, fetched on its own.
sheet::CellValue ReadCellValue(const css::uno::Reference<css::table::XCell>& cell, ShownFormats& formats);

// A plain decimal number goes in as a number, read with the office's
// locale-independent grammar; any other text stays literal text, so nothing
// written can become a formula.
void WriteCellText(const css::uno::Reference<css::table::XCell>& cell, std::string_view text);

// [-]digits[.digits][(e|E)[+-]digits], or with the digits only after the point.
bool IsPlainNumber(std::string_view text);

template <class Shown>
sheet::CellValue CellFromData(const css::uno::Any& data, bool showsText, Shown&& shown) {
  double value;
  if (data >>= value) {
    if (showsText) return sheet::CellValue{sheet::CellValue::Kind::Text, 0, Utf8(shown())};
    return sheet::CellValue{sheet::CellValue::Kind::Number, value, {}};
  }
  rtl::OUString text;
  if (data >>= text) {
    if (text.isEmpty()) return sheet::CellValue{};
    return sheet::CellValue{sheet::CellValue::Kind::Text, 0, Utf8(text)};
  }
  return sheet::CellValue{sheet::CellValue::Kind::Text, 0, Utf8(shown())};
}

}  // namespace platform::libreoffice
