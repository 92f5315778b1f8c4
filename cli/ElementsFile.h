// The element sets of both stages as a file of named values, for
// perevod-cli --elements-file:
//   # GOST R 51794-2001
//   sk42_to_pz.dX = 25
//   ...
//   pz_to_wgs.m = -0.12e-6
// Each of the 14 elements (sk42_to_pz. and pz_to_wgs. with dX, dY, dZ, wx, wy,
// wz, m) exactly once, in any order; '#' starts a comment, blank lines and
// spaces around names and values do not count.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace cli {

struct ElementSetTexts {
  std::array<std::string, 7> sk42ToPz;  // dX, dY, dZ, wx, wy, wz, m
  std::array<std::string, 7> pzToWgs;   // dX, dY, dZ, wx, wy, wz, m
};

// The file's texts, each a number of the fields' grammar that fits a double.
// Throws UsageError naming the file, and the line and column where there is one.
ElementSetTexts ReadElementsFile(const std::string& path);

// The same for text already read; `path` names it in messages.
ElementSetTexts ParseElementsText(std::string_view path, std::string_view text);

}  // namespace cli
