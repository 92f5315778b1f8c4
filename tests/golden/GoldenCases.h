// Runs the golden table's cases that need no window: the row conversions, number
// text, the command line's conversions of a line and, when the Python part is
// built, Python's array functions and sheet rows. The one part of the golden
// test, with GoldenRunner's windows, that knows the program's interfaces.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "geodesy/DatumChain.h"
#include "tests/golden/GoldenTable.h"

namespace golden {

// Every case starts as the first command of a fresh process would: from clear
// floating-point flags.
void ClearFloatingPointFlags();

// The outputs of one case: what was written, in order, and "error" with the
// message when the operation failed. Throws std::invalid_argument for a
// kind, operation or input name it does not know (a window case among them).
NamedTexts RunCase(const std::string& kind, const std::string& operation, const NamedTexts& inputs);

// The dialog's element fields as texts, parsed at every call as the dialog parses them.
class TextElementSource : public geodesy::ElementSource {
 public:
  std::array<std::string, 5> pzToWgs;
  std::array<std::string, 7> sk42ToPz;

  TextElementSource() {
    std::copy(geodesy::DefaultPzToWgsTexts.begin(), geodesy::DefaultPzToWgsTexts.end(), pzToWgs.begin());
    std::copy(geodesy::DefaultSk42ToPzTexts.begin(), geodesy::DefaultSk42ToPzTexts.end(), sk42ToPz.begin());
  }
  geodesy::TransformElements PzToWgsElements() override { return geodesy::PzToWgsFromTexts(Views(pzToWgs)); }
  geodesy::TransformElements Sk42ToPzElements() override {
    return geodesy::Sk42ToPzFromTexts(Views(sk42ToPz));
  }

 private:
  template <std::size_t N>
  static std::array<std::string_view, N> Views(const std::array<std::string, N>& texts) {
    std::array<std::string_view, N> views;
    std::copy(texts.begin(), texts.end(), views.begin());
    return views;
  }
};

}  // namespace golden
