// Our UTF-8 strings to and from the office's UTF-16 strings.
#pragma once

#include <string>
#include <string_view>

#include <rtl/ustring.hxx>

namespace platform::libreoffice {

inline std::string Utf8(const rtl::OUString& text) {
  return rtl::OUStringToOString(text, RTL_TEXTENCODING_UTF8).getStr();
}

inline rtl::OUString FromUtf8(std::string_view text) {
  return rtl::OUString(text.data(), static_cast<sal_Int32>(text.size()), RTL_TEXTENCODING_UTF8);
}

}  // namespace platform::libreoffice
