// The axial meridian and element sets of a run, fixed for every row.
#pragma once

#include "geodesy/DatumChain.h"
#include "sheet/Row.h"

namespace cli {

class ConversionSettings final : public sheet::RowSettings {
 public:
  ConversionSettings(long double axialMeridian, const geodesy::TransformElements& pzToWgs,
                     const geodesy::TransformElements& sk42ToPz)
      : axialMeridian_(axialMeridian), elements_(pzToWgs, sk42ToPz) {}

  long double AxialMeridian() override { return axialMeridian_; }
  geodesy::ElementSource& Elements() override { return elements_; }

 private:
  long double axialMeridian_;
  geodesy::FixedElementSource elements_;
};

}  // namespace cli
