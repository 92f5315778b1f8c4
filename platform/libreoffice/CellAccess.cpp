#include "platform/libreoffice/CellAccess.h"

#include <cctype>

#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <rtl/ustring.hxx>

namespace platform::libreoffice {

using sheet::CellValue;

using rtl::OUString;

namespace uno = css::uno;
using uno::Reference;
using uno::UNO_QUERY_THROW;

namespace {

std::string Utf8(const OUString& text) {
  return rtl::OUStringToOString(text, RTL_TEXTENCODING_UTF8).getStr();
}

OUString FromUtf8(std::string_view text) {
  return OUString(text.data(), static_cast<sal_Int32>(text.size()), RTL_TEXTENCODING_UTF8);
}

CellValue Text(const OUString& text) {
  return CellValue{CellValue::Kind::Text, 0, Utf8(text)};
}

CellValue Number(double value) { return CellValue{CellValue::Kind::Number, value, {}}; }

CellValue FormulaResult(const Reference<css::table::XCell>& cell) {
  uno::Sequence<uno::Sequence<uno::Any>> data =
      Reference<css::sheet::XCellRangeData>(cell, UNO_QUERY_THROW)->getDataArray();
  const uno::Any& result = data[0][0];
  double value;
  if (result >>= value) return Number(value);
  OUString text;
  if (result >>= text) return Text(text);
  // An error value: what the cell shows, e.g. "#DIV/0!".
  return Text(Reference<css::text::XTextRange>(cell, UNO_QUERY_THROW)->getString());
}

bool SkipDigits(std::string_view text, std::size_t& at) {
  std::size_t start = at;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  return at > start;
}

}  // namespace

CellValue ReadCellValue(const Reference<css::table::XCell>& cell) {
  switch (cell->getType()) {
    case css::table::CellContentType_EMPTY:
      return CellValue{};
    case css::table::CellContentType_VALUE:
      return Number(cell->getValue());
    case css::table::CellContentType_TEXT:
      return Text(Reference<css::text::XTextRange>(cell, UNO_QUERY_THROW)->getString());
    default:
      return FormulaResult(cell);
  }
}

void WriteCellText(const Reference<css::table::XCell>& cell, std::string_view text) {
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
  if (!whole && !fraction) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (!SkipDigits(text, at)) return false;
  }
  return at == text.size();
}

}  // namespace platform::libreoffice
