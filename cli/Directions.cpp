#include "cli/Directions.h"

#include <algorithm>
#include <charconv>

#include "geodesy/DatumChain.h"
#include "geodesy/Faults.h"
#include "geodesy/NumberText.h"
#include "sheet/AngleText.h"
#include "sheet/DelimitedText.h"
#include "sheet/RowConversions.h"
#include "sheet/SheetColumn.h"
#include "sheet/Zones.h"

namespace cli {

using sheet::Axis;
using sheet::Command;

namespace {

// The spreadsheet's columns, in the order of the commands' inputs and added names.
const RowLayout kWgsToSk42Sheet{{sheet::WgsB, sheet::WgsL, sheet::WgsH},
                                {sheet::Sk42B, sheet::Sk42L, sheet::Sk42H, sheet::PlaneX,
                                 sheet::PlaneY}};
const RowLayout kPlaneToWgsSheet{{sheet::PlaneX, sheet::PlaneY, sheet::Sk42H},
                                 {sheet::Sk42B, sheet::Sk42L, sheet::WgsB, sheet::WgsL,
                                  sheet::WgsH}};

// Seconds as the window writes them: after the datum commands, and after the
// plane command for latitude and for longitude.
constexpr int kDatumSecondsPrecision = 8;
constexpr int kDatumSecondsDecimals = 5;
constexpr int kPlaneLatitudeSecondsPrecision = 7;
constexpr int kPlaneLongitudeSecondsPrecision = 8;
constexpr int kPlaneSecondsDecimals = 4;

class ZoneNumberDoesNotFit : public geodesy::Error {
 public:
  explicit ZoneNumberDoesNotFit(const std::string& y)
      : Error("Y " + y +
              " is not from 0 to 999999.99, so the zone number cannot be written in front of it") {}
};

std::optional<int> ColumnNumber(std::string_view text) {
  int n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// Writes a row's outputs, in the order of the command's added names.
class Outputs {
 public:
  Outputs(TextRow& row, const RowLayout& layout)
      : row_(row), layout_(layout), appendAfter_(static_cast<int>(row.FieldCount())) {}

  void Write(std::string_view text) {
    const int column = layout_.outputs.empty() ? appendAfter_ + 1 + next_ : layout_.outputs[next_];
    ++next_;
    row_.WriteText(column, text);
  }

 private:
  TextRow& row_;
  const RowLayout& layout_;
  int appendAfter_;
  int next_ = 0;
};

class RowConversion {
 public:
  RowConversion(TextRow& row, const DirectionOptions& options, const RowLayout& layout,
                sheet::RowSettings& settings)
      : row_(row), options_(options), layout_(layout), settings_(settings), out_(row, layout) {}

  void WgsToSk42() {
    const geodesy::GeodeticPoint wgs = ReadGeodetic();
    const geodesy::GeodeticPoint sk = geodesy::WgsToSk42(wgs, settings_.Elements());
    WriteAngle(sk.B, kDatumSecondsPrecision, kDatumSecondsDecimals);
    WriteAngle(sk.L, kDatumSecondsPrecision, kDatumSecondsDecimals);
    out_.Write(geodesy::FormatGeneral(sk.H));
    WritePlane(sk.B, sk.L);
  }

  void PlaneToWgs() {
    const sheet::Sk42LatLon sk = ReadPlaneToSk42();
    const double h = geodesy::RoundToDouble(row_.ReadNumber(layout_.inputs[2]));
    const geodesy::GeodeticPoint wgs =
        geodesy::Sk42ToWgs({sk.B, sk.L, h}, settings_.Elements());
    WriteDatumPoint(wgs);
  }

  void Sk42ToWgs() {
    const geodesy::GeodeticPoint sk = ReadGeodetic();
    WriteDatumPoint(geodesy::Sk42ToWgs(sk, settings_.Elements()));
  }

  void Sk42ToPlane() {
    const double latitude = row_.ReadAngle(layout_.inputs[0], Axis::Latitude);
    const double longitude = row_.ReadAngle(layout_.inputs[1], Axis::Longitude);
    WritePlane(latitude, longitude);
  }

  void PlaneToSk42() { ReadPlaneToSk42(); }

  void WgsToPlane() {
    const geodesy::GeodeticPoint wgs = ReadGeodetic();
    const geodesy::GeodeticPoint sk = geodesy::WgsToSk42(wgs, settings_.Elements());
    WritePlane(sk.B, sk.L);
  }

 private:
  // Latitude, longitude and height from the first three inputs, each stored as
  // a double as soon as it is read.
  geodesy::GeodeticPoint ReadGeodetic() {
    const double b = row_.ReadAngle(layout_.inputs[0], Axis::Latitude);
    const double l = row_.ReadAngle(layout_.inputs[1], Axis::Longitude);
    const double h = geodesy::RoundToDouble(row_.ReadNumber(layout_.inputs[2]));
    return {b, l, h};
  }

  // Y, then X, through the inverse series; writes the SK-42 latitude and longitude.
  sheet::Sk42LatLon ReadPlaneToSk42() {
    long double axialMeridian;
    long double y;
    if (options_.zone == ZoneRule::FromY) {
      const ZonedY zoned = row_.ReadZonedY(layout_.inputs[1]);
      axialMeridian = sheet::AxialMeridianOfZone(zoned.zone);
      y = zoned.easting;
    } else {
      axialMeridian = settings_.AxialMeridian();
      y = row_.ReadNumber(layout_.inputs[1]);
    }
    const long double x = row_.ReadNumber(layout_.inputs[0]);
    const sheet::Sk42LatLon sk = sheet::Sk42OfPlane({x, y}, axialMeridian);
    WriteAngle(sk.B, kPlaneLatitudeSecondsPrecision, kPlaneSecondsDecimals);
    WriteAngle(sk.L, kPlaneLongitudeSecondsPrecision, kPlaneSecondsDecimals);
    return sk;
  }

  void WriteAngle(double degrees, int secondsPrecision, int secondsDecimals) {
    out_.Write(options_.dmsAngles
                   ? sheet::FormatDmsAngle(degrees, secondsPrecision, secondsDecimals)
                   : geodesy::FormatGeneral(degrees));
  }

  void WriteDatumPoint(const geodesy::GeodeticPoint& point) {
    WriteAngle(point.B, kDatumSecondsPrecision, kDatumSecondsDecimals);
    WriteAngle(point.L, kDatumSecondsPrecision, kDatumSecondsDecimals);
    out_.Write(geodesy::FormatGeneral(point.H));
  }

  // X and Y of the SK-42 point in its zone.
  void WritePlane(double latitude, double longitude) {
    long double axialMeridian;
    std::optional<int> zone;
    if (options_.zone == ZoneRule::FromLongitude) {
      const sheet::Zone z = sheet::ZoneOfLongitude(longitude);
      axialMeridian = z.axialMeridian;
      zone = z.number;
    } else {
      axialMeridian = settings_.AxialMeridian();
      zone = options_.fixedZone;
    }
    const geodesy::PlanePoint plane = sheet::PlaneOfSk42(latitude, longitude, axialMeridian);
    const std::string x = geodesy::FormatFixed(plane.X, 10, 2);
    std::string y = geodesy::FormatFixed(plane.Y, 11, 2);
    if (options_.zoneNumberInY) {
      std::optional<std::string> zoned = sheet::WithZoneNumber(zone.value(), y);
      if (!zoned) throw ZoneNumberDoesNotFit(y);
      y = std::move(*zoned);
    }
    out_.Write(x);
    out_.Write(y);
  }

  TextRow& row_;
  const DirectionOptions& options_;
  const RowLayout& layout_;
  sheet::RowSettings& settings_;
  Outputs out_;
};

// The spreadsheet's layout of wgs-to-sk42 or plane-to-wgs.
const RowLayout& SheetLayout(Command command) {
  return command == Command::WgsToSk42 ? kWgsToSk42Sheet : kPlaneToWgsSheet;
}

std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

}  // namespace

bool UsesSheetLayout(Command command, const DirectionOptions& options) {
  return options.columns.empty() &&
         (command == Command::WgsToSk42 || command == Command::PlaneToWgs);
}

bool IsSheetCommand(Command command, const DirectionOptions& options) {
  return UsesSheetLayout(command, options) && options.zone == ZoneRule::Fixed &&
         !options.zoneNumberInY && !options.dmsAngles;
}

RowLayout ResolveLayout(Command command, const DirectionOptions& options,
                        const std::vector<std::string_view>* header,
                        std::optional<std::size_t> fieldCount) {
  if (UsesSheetLayout(command, options)) return SheetLayout(command);
  const sheet::CommandColumns& columns = sheet::ColumnsOf(command);
  RowLayout layout;
  if (options.columns.empty()) {
    for (std::size_t i = 0; i < columns.inputs.size(); ++i)
      layout.inputs.push_back(static_cast<int>(i) + 1);
  }
  for (const std::string& entry : options.columns) {
    if (const std::optional<int> number = ColumnNumber(entry)) {
      layout.inputs.push_back(*number);
      continue;
    }
    if (!header)
      throw LayoutError("--columns: '" + entry + "' is a header name; names need --header");
    int found = 0;
    for (std::size_t i = 0; i < header->size(); ++i) {
      if (sheet::TrimSpaces(sheet::Unquoted((*header)[i])) != entry) continue;
      if (found != 0)
        throw LayoutError("--columns: the header names two columns '" + entry + "' (" +
                          std::to_string(found) + " and " + std::to_string(i + 1) + ")");
      found = static_cast<int>(i) + 1;
    }
    if (found == 0) {
      std::string names;
      for (std::string_view field : *header)
        names +=
            (names.empty() ? "" : ", ") + std::string(sheet::TrimSpaces(sheet::Unquoted(field)));
      throw LayoutError("--columns: the header has no column '" + entry + "' (it has " + names +
                        ")");
    }
    layout.inputs.push_back(found);
  }
  for (std::size_t i = 0; i < layout.inputs.size(); ++i) {
    const int column = layout.inputs[i];
    if (std::find(layout.inputs.begin(), layout.inputs.begin() + i, column) !=
        layout.inputs.begin() + i)
      throw LayoutError("--columns: column " + std::to_string(column) + " is given twice");
    if (fieldCount && (column < 1 || static_cast<std::size_t>(column) > *fieldCount))
      throw LayoutError("--columns: column " + std::to_string(column) + " is not among the " +
                        std::to_string(*fieldCount) + " fields of the first row");
  }
  return layout;
}

std::string HeaderWithAddedNames(std::string_view header, char delimiter, Command command,
                                 const DirectionOptions& options) {
  std::vector<std::string_view> fields;
  sheet::SplitFields(header, delimiter, fields);
  const bool quoted = !fields.empty() && fields.back().starts_with('"');
  const std::span<const std::string_view> names = sheet::ColumnsOf(command).added;
  std::string line(header);
  const auto add = [&](std::string_view name) {
    if (!line.empty()) line += delimiter;
    line += quoted ? Quoted(name) : std::string(name);
  };
  if (!UsesSheetLayout(command, options)) {
    for (std::string_view name : names) add(name);
    return line;
  }
  // Names only for the columns beyond those the header already names.
  const RowLayout& sheet = SheetLayout(command);
  std::vector<std::string_view> byColumn;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::size_t column = static_cast<std::size_t>(sheet.outputs[i]);
    if (byColumn.size() < column) byColumn.resize(column);
    byColumn[column - 1] = names[i];
  }
  for (std::size_t column = fields.size() + 1; column <= byColumn.size(); ++column)
    add(byColumn[column - 1]);
  return line;
}

void ConvertRow(TextRow& row, Command command, const DirectionOptions& options,
                const RowLayout& layout, sheet::RowSettings& settings) {
  // A row enters the computation afresh: a flag left up before it is not its fault.
  geodesy::ClearFaults();
  RowConversion conversion(row, options, layout, settings);
  switch (command) {
    case Command::WgsToSk42:
      return conversion.WgsToSk42();
    case Command::PlaneToWgs:
      return conversion.PlaneToWgs();
    case Command::Sk42ToWgs:
      return conversion.Sk42ToWgs();
    case Command::Sk42ToPlane:
      return conversion.Sk42ToPlane();
    case Command::PlaneToSk42:
      return conversion.PlaneToSk42();
    case Command::WgsToPlane:
      return conversion.WgsToPlane();
  }
}

std::pair<int, int> OutputColumns(Command command, const RowLayout& layout,
                                  std::size_t fieldCount) {
  if (!layout.outputs.empty()) {
    const auto [first, last] = std::minmax_element(layout.outputs.begin(), layout.outputs.end());
    return {*first, *last};
  }
  const int count = static_cast<int>(sheet::ColumnsOf(command).added.size());
  return {static_cast<int>(fieldCount) + 1, static_cast<int>(fieldCount) + count};
}

}  // namespace cli
