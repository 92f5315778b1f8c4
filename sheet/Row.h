// One row of a sheet or of a text file, as the row conversions see it.
#pragma once

#include <string_view>

#include "geodesy/DatumChain.h"
#include "sheet/AngleText.h"

namespace sheet {

// A plane easting with the zone number taken from in front of it.
struct ZonedY {
  int zone;
  long double easting;
};

// Columns are counted from 1 as in the sheet layout (SheetColumn).
class Row {
 public:
  virtual ~Row() = default;
  // The number in a column; throws geodesy::NotANumber (or the source's own
  // error) when the column holds no number.
  virtual long double ReadNumber(int column) = 0;
  // An angle in decimal degrees or in degrees, minutes and seconds
  // (sheet::ReadAngle), rounded to double. A row of numbers holds decimal
  // degrees only, and reads them as any number.
  virtual double ReadAngle(int column, Axis axis);
  // A Y with the zone number in front (sheet::SplitZoneNumber). Only a row of
  // texts has one; any other throws std::logic_error.
  virtual ZonedY ReadZonedY(int column);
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
