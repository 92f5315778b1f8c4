// Row settings fixed for a whole run: an axial meridian and two element sets.
#pragma once

#include "geodesy/DatumChain.h"
#include "sheet/Row.h"

namespace sheet {

class FixedRowSettings final : public RowSettings {
 public:
  // The standard's element sets.
  explicit FixedRowSettings(long double axialMeridian) : axialMeridian_(axialMeridian) {}
  FixedRowSettings(long double axialMeridian, const geodesy::TransformElements& pzToWgs,
                   const geodesy::TransformElements& sk42ToPz)
      : axialMeridian_(axialMeridian), elements_(pzToWgs, sk42ToPz) {}

  long double AxialMeridian() override { return axialMeridian_; }
  geodesy::ElementSource& Elements() override { return elements_; }

 private:
  long double axialMeridian_;
  geodesy::FixedElementSource elements_;
};

}  // namespace sheet
