// The language of the programs' --help: that of the locale's messages, looked
// up as gettext looks it up (LC_ALL, then LC_MESSAGES, then LANG: the first
// that is set and not empty), so that the help reads as Debian's own tools
// do under the same locale.
#pragma once

#include <cstdlib>
#include <string_view>

namespace sheet {

enum class HelpLanguage { English, Russian };

// Russian for a locale name whose language is "ru" ("ru", "ru_RU.UTF-8",
// "ru_UA", "ru@latin"...), English for every other, "C" and "POSIX" included.
inline HelpLanguage HelpLanguageOfLocale(std::string_view locale) {
  const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
  return language == "ru" ? HelpLanguage::Russian : HelpLanguage::English;
}

inline HelpLanguage HelpLanguageFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return HelpLanguageOfLocale(value);
  }
  return HelpLanguage::English;
}

}  // namespace sheet
