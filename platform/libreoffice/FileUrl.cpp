/*
 * Builds the URL byte by byte, so a character of several UTF-8 bytes becomes several escapes.
 */
#include "platform/libreoffice/FileUrl.h"

#include <cctype>
#include <cstdio>

namespace platform::libreoffice {

std::string FileUrl(const std::filesystem::path& absolutePath) {
  std::string url = "file://";
  for (unsigned char c : absolutePath.string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      char escaped[4];
      // A space gives "%20": three characters and the terminating zero.
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      url += escaped;
    }
  }
  return url;
}

}  // namespace platform::libreoffice
