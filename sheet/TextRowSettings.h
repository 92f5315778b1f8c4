// Row settings as the windows hold them: the axial meridian's text, read and
// parsed afresh at every call, and an element source that reads its own texts.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "geodesy/DatumChain.h"
#include "geodesy/NumberText.h"
#include "sheet/Row.h"

namespace sheet {

class TextRowSettings final : public RowSettings {
 public:
  TextRowSettings(std::function<std::string()> axialMeridianText, geodesy::ElementSource& elements)
      : axialMeridianText_(std::move(axialMeridianText)), elements_(elements) {}

  long double AxialMeridian() override { return geodesy::ParseNumber(axialMeridianText_()); }
  geodesy::ElementSource& Elements() override { return elements_; }

 private:
  std::function<std::string()> axialMeridianText_;
  geodesy::ElementSource& elements_;
};

}  // namespace sheet
