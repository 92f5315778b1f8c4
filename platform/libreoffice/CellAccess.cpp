/*
 * Moves single cells between a sheet and the program's values. Reading takes the cell's raw data
 * and, for a number, asks the format cache whether the displayed text must stand in for it.
 * Writing sends plain decimal numbers through the cell's formula input and all other text as a
 * literal string.
 */
#include "platform/libreoffice/CellAccess.h"

#include <cctype>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/NumberFormat.hpp>
#include <rtl/ustring.hxx>

namespace platform::libreoffice {

using sheet::CellValue;

namespace uno = css::uno;
using uno::Reference;
using uno::UNO_QUERY_THROW;

namespace {

bool SkipDigits(std::string_view text, std::size_t& at) {
  std::size_t start = at;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  return at > start;
}

}  // namespace

bool ShownFormats::ShowsText(sal_Int32 key) {
  auto known = shows_.find(key);
  if (known != shows_.end()) return known->second;
  sal_Int16 type = 0;
  Reference<css::beans::XPropertySet> format = formats_->getByKey(key);
  if (format.is()) format->getPropertyValue("Type") >>= type;
  namespace kind = css::util::NumberFormat;
  // The type is a set of bits, so a combined date and time format matches too. A format that was
  // not found leaves 0 and counts as a plain number.
  const bool shows = (type & (kind::DATE | kind::TIME | kind::LOGICAL)) != 0;
  shows_.emplace(key, shows);
  return shows;
}

CellValue ReadCellValue(const Reference<css::table::XCell>& cell, ShownFormats& formats) {
  uno::Any data = Reference<css::sheet::XCellRangeData>(cell, UNO_QUERY_THROW)->getDataArray()[0][0];
  auto shown = [&] { return Reference<css::text::XTextRange>(cell, UNO_QUERY_THROW)->getString(); };
  bool showsText = false;
  if (data.getValueTypeClass() == uno::TypeClass_DOUBLE) {
    // Only numbers depend on the format; other cells are spared these calls.
    sal_Int32 key = 0;
    Reference<css::beans::XPropertySet>(cell, UNO_QUERY_THROW)->getPropertyValue("NumberFormat") >>= key;
    showsText = formats.ShowsText(key);
  }
  return CellFromData(data, showsText, shown);
}

void WriteCellText(const Reference<css::table::XCell>& cell, std::string_view text) {
  // setFormula parses what it gets, so "=A1" must fail this test and go in through setString.
  if (IsPlainNumber(text))
    cell->setFormula(FromUtf8(text));
  else
    Reference<css::text::XTextRange>(cell, UNO_QUERY_THROW)->setString(FromUtf8(text));
}

bool IsPlainNumber(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  bool whole = SkipDigits(text, at);
  bool fraction = false;
  if (at < text.size() && text[at] == '.') {
    ++at;
    fraction = SkipDigits(text, at);
  }
  // One side of the point is enough: "5." and ".5" pass, "." and "-" do not.
  if (!whole && !fraction) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    // An exponent needs digits: "1e-3" passes, "1e" does not.
    if (!SkipDigits(text, at)) return false;
  }
  // Anything left over, as in "1,5" or "12 ", makes it text.
  return at == text.size();
}

}  // namespace platform::libreoffice
