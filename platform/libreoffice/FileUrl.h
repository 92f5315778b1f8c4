// The file URL the office takes for a local path.
#pragma once

#include <filesystem>
#include <string>

namespace platform::libreoffice {

// "file://" and the absolute path, every byte outside the unreserved set escaped.
std::string FileUrl(const std::filesystem::path& absolutePath);

}  // namespace platform::libreoffice
