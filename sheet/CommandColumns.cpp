/*
 * Keeps one constant table of the commands, with their names and the columns they read and add,
 * and finds entries by command or by name. Lookups hand out references, pointers or a span into
 * the table, valid while the program runs. The predicates at the end compare commands directly and
 * do not consult the table, so a new command has to be considered in both places.
 */
#include "sheet/CommandColumns.h"

#include <array>
#include <stdexcept>

namespace sheet {

namespace {

constexpr std::array<std::string_view, 3> kGeodetic{"B", "L", "H"};
constexpr std::array<std::string_view, 2> kLatLon{"B", "L"};
constexpr std::array<std::string_view, 3> kPlaneAndHeight{"X", "Y", "H"};
constexpr std::array<std::string_view, 2> kPlane{"X", "Y"};

constexpr std::array<std::string_view, 5> kAddedWgsToSk42{"B_SK42", "L_SK42", "H_SK42", "X", "Y"};
constexpr std::array<std::string_view, 5> kAddedPlaneToWgs{"B_SK42", "L_SK42", "B_WGS84",
                                                           "L_WGS84", "H_WGS84"};
constexpr std::array<std::string_view, 3> kAddedSk42ToWgs{"B_WGS84", "L_WGS84", "H_WGS84"};
constexpr std::array<std::string_view, 2> kAddedPlane{"X", "Y"};
constexpr std::array<std::string_view, 2> kAddedSk42LatLon{"B_SK42", "L_SK42"};

const std::array<CommandColumns, 6> kCommands{{
    {Command::WgsToSk42, "wgs-to-sk42", kGeodetic, kAddedWgsToSk42},
    {Command::PlaneToWgs, "plane-to-wgs", kPlaneAndHeight, kAddedPlaneToWgs},
    {Command::Sk42ToWgs, "sk42-to-wgs", kGeodetic, kAddedSk42ToWgs},
    {Command::Sk42ToPlane, "sk42-to-plane", kLatLon, kAddedPlane},
    {Command::PlaneToSk42, "plane-to-sk42", kPlane, kAddedSk42LatLon},
    {Command::WgsToPlane, "wgs-to-plane", kGeodetic, kAddedPlane},
}};

}  // namespace

std::span<const CommandColumns> AllCommands() { return kCommands; }

const CommandColumns& ColumnsOf(Command command) {
  for (const CommandColumns& c : kCommands)
    if (c.command == command) return c;
  // A value missing from the table is a programming error, so it throws, while an unknown name in
  // FindCommand is an ordinary null result.
  throw std::logic_error("ColumnsOf: unknown command");
}

// The match is exact, including case; callers must test for null.
const CommandColumns* FindCommand(std::string_view name) {
  for (const CommandColumns& c : kCommands)
    if (c.name == name) return &c;
  return nullptr;
}

bool ReadsPlane(Command command) {
  return command == Command::PlaneToWgs || command == Command::PlaneToSk42;
}

bool WritesPlane(Command command) {
  return command == Command::WgsToSk42 || command == Command::Sk42ToPlane ||
         command == Command::WgsToPlane;
}

// True unless excluded here, so WgsToSk42 writes both angles and plane coordinates.
bool WritesAngles(Command command) {
  return command != Command::Sk42ToPlane && command != Command::WgsToPlane;
}

}  // namespace sheet
