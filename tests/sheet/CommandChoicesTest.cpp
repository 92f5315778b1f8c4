// The command line's own choices of a row command: plane input checked, the
// axial meridian of a fixed zone on the row's side, longitudes after a plane
// step within (-180, 180]. Without them a row converts as the window and the
// sheet convert it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geodesy/NumberText.h"
#include "sheet/Commands.h"
#include "sheet/FixedRowSettings.h"
#include "tests/support/InMemoryRow.h"

namespace {

using sheet::Command;

sheet::CommandChoices Appending(Command command, bool checked) {
  sheet::CommandChoices choices;
  for (std::size_t i = 0; i < sheet::Describe(command).inputs.size(); ++i)
    choices.columns.inputs.push_back(static_cast<int>(i) + 1);
  choices.planeInputChecked = checked;
  choices.longitudesWithinHalfTurn = checked;
  choices.zone.fixedZoneOnRowsSide = checked;
  return choices;
}

// The texts the command appends to the row, or the error it throws.
std::vector<std::string> Converted(Command command, const sheet::CommandChoices& choices,
                                   const std::vector<std::string>& inputs,
                                   long double axialMeridian) {
  InMemoryRow row(inputs);
  sheet::FixedRowSettings settings(axialMeridian);
  try {
    sheet::ConvertRow(command, choices, row, settings, inputs.size());
  } catch (const sheet::RefusedValue& e) {
    return {"refused column " + std::to_string(e.column()) + ": " + e.what()};
  } catch (const geodesy::Error& e) {
    return {e.what()};
  }
  std::vector<std::string> texts = row.Texts();
  return {texts.begin() + static_cast<std::ptrdiff_t>(inputs.size()), texts.end()};
}

TEST(CommandChoices, PlaneInputOutsideAZoneIsRefusedOnlyWhenChecked) {
  const std::string noY =
      "refused column 2: is not a Y from 0 to 999999.99 (if Y starts with the zone number, use "
      "--zone-prefix)";
  const std::string noLatitude =
      "X and Y give a latitude beyond 90 degrees; they are no point of the zone";
  struct Case {
    std::vector<std::string> plane;
    std::string refused;
  };
  const Case cases[] = {
      {{"6113203.45", "11416872.61"}, noY},
      {{"6113203.45", "-0.01"}, noY},
      {{"6113203.45", "999999.99"}, ""},
      {{"6113203.45", "0"}, ""},
      {{"20000000", "500000"}, noLatitude},
      {{"-20000000", "500000"}, noLatitude},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plane[0] + " " + c.plane[1]);
    const std::vector<std::string> window =
        Converted(Command::PlaneToSk42, Appending(Command::PlaneToSk42, false), c.plane, 63);
    const std::vector<std::string> checked =
        Converted(Command::PlaneToSk42, Appending(Command::PlaneToSk42, true), c.plane, 63);
    ASSERT_EQ(window.size(), 2u) << window[0];
    if (c.refused.empty()) {
      EXPECT_EQ(checked, window);
    } else {
      EXPECT_EQ(checked, std::vector<std::string>{c.refused});
    }
  }
}

TEST(CommandChoices, LongitudesAfterAPlaneStepAreWrittenWithinHalfATurn) {
  // Zone 32's axial meridian, 189 degrees east, is 171 west.
  const std::vector<std::string> plane{"6113203.45", "416872.61", "0"};
  const auto window =
      Converted(Command::PlaneToWgs, Appending(Command::PlaneToWgs, false), plane, 189);
  const auto checked =
      Converted(Command::PlaneToWgs, Appending(Command::PlaneToWgs, true), plane, 189);
  ASSERT_EQ(window.size(), 5u);
  ASSERT_EQ(checked.size(), 5u);
  // The same doubles a whole turn apart; latitudes and heights alike.
  for (std::size_t i : {1u, 3u})
    EXPECT_EQ(geodesy::ParseNumber(checked[i]) + 360, geodesy::ParseNumber(window[i])) << i;
  for (std::size_t i : {0u, 2u, 4u}) EXPECT_EQ(checked[i], window[i]) << i;
  // Many turns out, and an axial meridian of more turns than a loop would take.
  for (const long double meridian : {3603.0L, -7197.0L, 1e300L}) {
    SCOPED_TRACE(static_cast<double>(meridian));
    const auto far = Converted(Command::PlaneToSk42, Appending(Command::PlaneToSk42, true),
                               {"6113203.45", "416872.61"}, meridian);
    const auto as = Converted(Command::PlaneToSk42, Appending(Command::PlaneToSk42, false),
                              {"6113203.45", "416872.61"}, meridian);
    if (as.size() != 2) {  // the series' own fault, the same either way
      EXPECT_EQ(far, as);
      continue;
    }
    ASSERT_EQ(far.size(), 2u);
    const long double l = geodesy::ParseNumber(far[1]);
    EXPECT_TRUE(l > -180 && l <= 180) << far[1];
    const long double turns = (geodesy::ParseNumber(as[1]) - l) / 360;
    // Whole turns, up to the 15 digits the far one is written in.
    EXPECT_NE(std::round(turns), 0);
    EXPECT_NEAR(static_cast<double>(turns), std::round(static_cast<double>(turns)), 1e-12)
        << as[1] << " " << far[1];
  }
  // Written forward of a plane step, a longitude stays as it was read.
  const std::vector<std::string> west{"55", "-171.5", "0"};
  EXPECT_EQ(Converted(Command::WgsToSk42, Appending(Command::WgsToSk42, true), west, 63)[1],
            Converted(Command::WgsToSk42, Appending(Command::WgsToSk42, false), west, 63)[1]);
}

TEST(CommandChoices, AFixedZoneWestOfTheAntimeridianIsTakenOnTheRowsSide) {
  struct Case {
    int zone;
    std::vector<std::string> point;
  };
  const Case cases[] = {{32, {"66.5", "-171.5"}}, {60, {"55.5", "-1"}}, {31, {"10", "-180"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    sheet::CommandChoices fixed = Appending(Command::Sk42ToPlane, true);
    fixed.zone.fixedZone = c.zone;
    sheet::CommandChoices automatic = Appending(Command::Sk42ToPlane, true);
    automatic.zone.rule = sheet::ZoneRule::FromLongitude;
    const long double meridian = 6.0L * c.zone - 3;
    EXPECT_EQ(Converted(Command::Sk42ToPlane, fixed, c.point, meridian),
              Converted(Command::Sk42ToPlane, automatic, c.point, 0));
    fixed.zone.fixedZoneOnRowsSide = false;  // as the window takes its meridian
    EXPECT_NE(Converted(Command::Sk42ToPlane, fixed, c.point, meridian),
              Converted(Command::Sk42ToPlane, automatic, c.point, 0));
  }
  // East of Greenwich, and for zones 1 to 30, the meridian is the zone's own.
  for (const auto& [zone, point] : {std::pair{11, std::vector<std::string>{"55", "-1"}},
                                    std::pair{32, std::vector<std::string>{"55", "171"}}}) {
    sheet::CommandChoices fixed = Appending(Command::Sk42ToPlane, true);
    fixed.zone.fixedZone = zone;
    sheet::CommandChoices window = fixed;
    window.zone.fixedZoneOnRowsSide = false;
    EXPECT_EQ(Converted(Command::Sk42ToPlane, fixed, point, 6.0L * zone - 3),
              Converted(Command::Sk42ToPlane, window, point, 6.0L * zone - 3));
  }
}

}  // namespace
