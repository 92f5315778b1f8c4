// Every conversion of the command line over the fields of one row: which
// columns it reads, how it reads angles and Y, what it writes where.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/TextRow.h"
#include "sheet/CommandColumns.h"
#include "sheet/Row.h"

namespace cli {

// How each row's axial meridian is found.
enum class ZoneRule {
  // The one axial meridian of the run's settings.
  Fixed,
  // The zone of the row's SK-42 longitude.
  FromLongitude,
  // The zone number written in front of the row's Y.
  FromY,
};

struct DirectionOptions {
  ZoneRule zone = ZoneRule::Fixed;
  // The zone whose axial meridian the fixed one is, when it is a zone's.
  std::optional<int> fixedZone;
  // Y carries the zone number in front: written so, and read so with FromY.
  bool zoneNumberInY = false;
  // Output angles as degrees, minutes and seconds instead of decimal degrees.
  bool dmsAngles = false;
  // As given to --columns, one entry per input: a number counted from 1 or a
  // header name. Empty for the command's own layout.
  std::vector<std::string> columns;
};

// The columns of a run, counted from 1.
struct RowLayout {
  // In the order of the command's inputs.
  std::vector<int> inputs;
  // The column of each output, in the order of the command's added names;
  // empty when the outputs are appended after the row's own fields.
  std::vector<int> outputs;
};

// --columns that do not fit the input; what() says why.
class LayoutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// wgs-to-sk42 and plane-to-wgs without --columns keep the spreadsheet's
// eight-column layout; every other run appends its outputs.
bool UsesSheetLayout(sheet::Command command, const DirectionOptions& options);

// Whether the run is exactly a spreadsheet command: the sheet's layout, one
// fixed axial meridian, Y without zone number and angles in decimal degrees.
bool IsSheetCommand(sheet::Command command, const DirectionOptions& options);

// The columns of the run. Names are looked up in the header fields (null
// without a header); every column must lie within the fieldCount fields of
// the first row, when that is known. Throws LayoutError.
RowLayout ResolveLayout(sheet::Command command, const DirectionOptions& options,
                        const std::vector<std::string_view>* header,
                        std::optional<std::size_t> fieldCount);

// The header line (without its line end) with the names of the columns the
// command adds, quoted if the header's last field is.
std::string HeaderWithAddedNames(std::string_view header, char delimiter, sheet::Command command,
                                 const DirectionOptions& options);

// Converts the row in place: reads its inputs in the command's reading order
// and writes its outputs. Throws BadField, or geodesy::Error for a fault.
void ConvertRow(TextRow& row, sheet::Command command, const DirectionOptions& options,
                const RowLayout& layout, sheet::RowSettings& settings);

// The first and last column the outputs of a row of fieldCount fields go to.
std::pair<int, int> OutputColumns(sheet::Command command, const RowLayout& layout,
                                  std::size_t fieldCount);

}  // namespace cli
