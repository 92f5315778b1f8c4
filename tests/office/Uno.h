// What the office tests need to look at a document themselves.
#pragma once

#include <string>

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <rtl/ustring.hxx>

#include "platform/libreoffice/CalcApplication.h"

namespace office_test {

namespace uno = css::uno;

inline rtl::OUString Ou(const std::string& text) {
  return rtl::OUString(text.data(), static_cast<sal_Int32>(text.size()), RTL_TEXTENCODING_UTF8);
}

inline std::string Utf8(const rtl::OUString& text) {
  return rtl::OUStringToOString(text, RTL_TEXTENCODING_UTF8).getStr();
}

inline uno::Reference<css::sheet::XSpreadsheet> FirstSheet(platform::libreoffice::CalcApplication& app) {
  uno::Reference<css::sheet::XSpreadsheetDocument> document(app.Document(), uno::UNO_QUERY_THROW);
  uno::Reference<css::container::XIndexAccess> sheets(document->getSheets(), uno::UNO_QUERY_THROW);
  return uno::Reference<css::sheet::XSpreadsheet>(sheets->getByIndex(0), uno::UNO_QUERY_THROW);
}

}  // namespace office_test
