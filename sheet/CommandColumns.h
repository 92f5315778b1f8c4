// The conversions a file or a table can be run through, with the names of the
// columns each one reads and of the columns it adds to a header.
#pragma once

#include <span>
#include <string_view>

namespace sheet {

enum class Command { WgsToSk42, PlaneToWgs, Sk42ToWgs, Sk42ToPlane, PlaneToSk42, WgsToPlane };

struct CommandColumns {
  Command command;
  // As typed on the command line, e.g. "wgs-to-sk42".
  std::string_view name;
  // The quantities read, in the order their columns are named.
  std::span<const std::string_view> inputs;
  // The header names of the columns written, in the order they are written out.
  std::span<const std::string_view> added;
};

// Every command, in the order above.
std::span<const CommandColumns> AllCommands();
const CommandColumns& ColumnsOf(Command command);
// Null for a name that is no command.
const CommandColumns* FindCommand(std::string_view name);

// Whether the command reads plane coordinates (and so no longitude to take a zone from).
bool ReadsPlane(Command command);
// Whether the command writes plane coordinates.
bool WritesPlane(Command command);
// Whether the command writes latitudes and longitudes.
bool WritesAngles(Command command);

}  // namespace sheet
