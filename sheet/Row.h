// One row of a sheet or of a text file, as the row conversions see it.
#pragma once

#include <string_view>

#include "geodesy/DatumChain.h"

namespace sheet {

// Columns are counted from 1 as in the sheet layout (SheetColumn).
class Row {
 public:
  virtual ~Row() = default;
  // The number in a column; throws geodesy::NotANumber (or the source's own
  // error) when the column holds no number.
  virtual long double ReadNumber(int column) = 0;
  virtual void WriteText(int column, std::string_view text) = 0;
};

// What every row reads besides its own columns; each call reads afresh.
class RowSettings {
 public:
  virtual ~RowSettings() = default;
  // The axial meridian in degrees.
  virtual long double AxialMeridian() = 0;
  virtual geodesy::ElementSource& Elements() = 0;
};

}  // namespace sheet
