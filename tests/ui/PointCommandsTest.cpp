// The point commands of the main window, driven by typing into fields and
// clicking buttons.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "geodesy/NumberText.h"
#include "tests/ui/Windows.h"

namespace {

using Texts = std::vector<std::pair<std::string, std::string>>;

struct CommandCase {
  std::string name;
  Texts typed;                       // fields of either window, typed before the clicks
  std::vector<std::string> clicks;   // buttons, in order
  Texts expected;                    // field texts afterwards
  std::string error;                 // the error box's text, empty when none
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

const Texts kWgsFieldsZero{{"Edit1", "0"}, {"Edit2", "0"}, {"Edit3", "0"}, {"Edit4", "0"},
                           {"Edit5", "0"}, {"Edit6", "0"}, {"Edit7", "0"}};

const std::vector<CommandCase> kCases{
    {"InitialPointToSk42",
     {},
     {"Button1"},
     {{"Edit8", "55"}, {"Edit9", "8"}, {"Edit10", "7.93169"}, {"Edit11", "61"}, {"Edit12", "41"},
      {"Edit13", "47.75237"}, {"Edit14", "215.9003"}},
     ""},
    {"RoundTripThroughPrintedValues",
     {},
     {"Button1", "Button2"},
     {{"Edit1", "55"}, {"Edit2", "8"}, {"Edit3", "9.35211"}, {"Edit4", "61"}, {"Edit5", "41"},
      {"Edit6", "43.16363"}, {"Edit7", "193.9425"}},
     ""},
    {"SouthernPointSignOnEveryPart",
     {{"Edit1", "-55"}, {"Edit2", "-8"}, {"Edit3", "-9.35208"}},
     {"Button1"},
     {{"Edit8", "-55"}, {"Edit9", "-8"}, {"Edit10", "-4.60977"}, {"Edit11", "61"},
      {"Edit12", "41"}, {"Edit13", "46.87366"}, {"Edit14", "83.1094"}},
     ""},
    {"HeightAbove10000mLosesFourthDecimal",
     {{"Edit7", "12345.678"}},
     {"Button1"},
     {{"Edit14", "12367.6360"}},
     ""},
    {"HeightWithCommaNamedAfterTheAngles",
     {{"Edit7", "193,944"}},
     {"Button1"},
     {},
     "'193,944' is not a valid floating point value."},
    {"HeightBeyondDoubleRangeOverflows",
     {{"Edit7", "1e400"}},
     {"Button1"},
     {},
     "Floating point overflow."},
    {"LongFieldTextIsNotCut",
     {{"Edit3", std::string(40000, ' ') + "9.35208"}, {"LabeledEdit6", std::string(40000, ' ') + "25"}},
     {"Button1"},
     {{"Edit10", "7.93169"}},
     ""},
    {"SecondsReadBeforeDegrees",
     {{"Edit1", "a"}, {"Edit3", "c"}},
     {"Button1"},
     {},
     "'c' is not a valid floating point value."},
    {"SkToWgsAtStartNamesEdit10",
     {},
     {"Button2"},
     {},
     "'Edit10' is not a valid floating point value."},
    {"PointReadBeforeDialog",
     {{"Edit6", "b"}, {"LabeledEdit1", "x"}},
     {"Button1"},
     {},
     "'b' is not a valid floating point value."},
    {"WgsToSkReadsPzToWgsSetFirst",
     {{"LabeledEdit5", "x"}, {"LabeledEdit6", "y"}},
     {"Button1"},
     {},
     "'x' is not a valid floating point value."},
    {"SkToWgsReadsSk42ToPzSetFirst",
     {{"Edit8", "55"}, {"Edit9", "8"}, {"Edit10", "7.93169"}, {"Edit11", "61"}, {"Edit12", "41"},
      {"Edit13", "47.75237"}, {"LabeledEdit1", "x"}, {"LabeledEdit12", "y"}},
     {"Button2"},
     {},
     "'y' is not a valid floating point value."},
    {"EmptyDialogFieldFailsDatumCommand",
     {{"LabeledEdit10", ""}},
     {"Button1"},
     {},
     "'' is not a valid floating point value."},
    {"DialogFieldWithCommaFailsDatumCommand",
     {{"LabeledEdit10", "-0,35"}},
     {"Button1"},
     {},
     "'-0,35' is not a valid floating point value."},
    {"BadDialogFieldLeavesPlaneCommandsWorking",
     {{"LabeledEdit1", ""}, {"LabeledEdit10", ""}},
     {"Button4", "Button3"},
     {{"Edit8", "55"}, {"Edit9", "8"}, {"Edit10", "7.9763"}, {"Edit11", "61"}, {"Edit12", "41"},
      {"Edit13", "47.7619"}, {"Edit15", "6113203.45"}, {"Edit16", "416872.61"}},
     ""},
    {"PlaneToSk42",
     {},
     {"Button4"},
     {{"Edit8", "55"}, {"Edit9", "8"}, {"Edit10", "7.9763"}, {"Edit11", "61"}, {"Edit12", "41"},
      {"Edit13", "47.7619"}, {"Edit14", "206.127"}, {"Edit1", "55"}},
     ""},
    {"SouthernLatitudeSignedPartsBothWays",
     {{"Edit8", "-10"}, {"Edit9", "-30"}, {"Edit10", "-15"}, {"Edit11", "61"}, {"Edit12", "41"},
      {"Edit13", "47.7619"}},
     {"Button3", "Button4"},
     {{"Edit8", "-10"}, {"Edit9", "-30"}, {"Edit10", "-15.0000"}, {"Edit11", "61"},
      {"Edit12", "41"}},
     ""},
    {"SecondsRoundingTo60AreNotCarried",
     {{"Edit15", "6104759.11"}, {"Edit16", "500000"}},
     {"Button4"},
     {{"Edit8", "55"}, {"Edit9", "3"}, {"Edit10", "60.0000"}, {"Edit11", "63"}, {"Edit12", "0"},
      {"Edit13", "0.0000"}},
     ""},
    {"ToPlaneAtStartNamesEdit11",
     {},
     {"Button3"},
     {},
     "'Edit11' is not a valid floating point value."},
    {"ToPlaneReadsAxialMeridianSecond",
     {{"Edit8", "55"}, {"Edit9", "8"}, {"Edit10", "7.9763"}, {"Edit11", "61"}, {"Edit12", "q"},
      {"Edit13", "47.7619"}, {"Edit17", "z"}},
     {"Button3"},
     {},
     "'z' is not a valid floating point value."},
    // Extended overflow while l'' is formed stops the command there, before the
    // latitude fields are read.
    {"ToPlaneLongitudeDifferenceOverflowsBeforeLatitudeIsRead",
     {{"Edit8", "a"}, {"Edit11", "1e4932"}, {"Edit12", "41"}, {"Edit13", "47.7619"},
      {"Edit17", "-1e4932"}},
     {"Button3"},
     {},
     "Floating point overflow."},
    // B'' overflows in both products, and their sum is an invalid operation:
    // the overflow is the first fault, and the one named.
    {"ToPlaneLatitudeOverflowIsNamedNotTheInvalidSum",
     {{"Edit8", "1e4930"}, {"Edit9", "-1e4931"}, {"Edit10", "7.9763"}, {"Edit11", "61"},
      {"Edit12", "41"}, {"Edit13", "47.7619"}},
     {"Button3"},
     {},
     "Floating point overflow."},
    {"FromPlaneReadsYBeforeX",
     {{"Edit15", "x"}, {"Edit16", "y"}},
     {"Button4"},
     {},
     "'y' is not a valid floating point value."},
    {"HeightCheckAtOrigin",
     kWgsFieldsZero,
     {"Button5"},
     {{"Edit18", "-134"}},
     ""},
    {"HeightCheckIgnoresDialog",
     [] {
       Texts typed = kWgsFieldsZero;
       typed.insert(typed.end(), {{"LabeledEdit6", ""}, {"LabeledEdit11", "5"}});
       return typed;
     }(),
     {"Button5"},
     {{"Edit18", "-134"}},
     ""},
    {"HeightCheckNamesFirstBadField",
     {{"Edit4", "d"}, {"Edit6", "s"}, {"Edit18", "before"}},
     {"Button5"},
     {{"Edit18", "before"}},
     "'s' is not a valid floating point value."},
};

class PointCommand : public testing::TestWithParam<CommandCase> {};

TEST_P(PointCommand, WritesExpectedTextsOrFailsLeavingFieldsAsTheyWere) {
  const CommandCase& c = GetParam();
  Windows w;
  for (const auto& [field, text] : c.typed) w.Type(field, text);
  const auto before = w.MainFieldTexts();

  for (const std::string& button : c.clicks) w.Click(button);

  for (const auto& [field, text] : c.expected) EXPECT_EQ(w.Text(field), text) << field;
  if (c.error.empty()) {
    EXPECT_TRUE(w.errors.texts.empty()) << w.errors.texts.front();
  } else {
    EXPECT_EQ(w.errors.texts, std::vector<std::string>{c.error});
    EXPECT_EQ(w.MainFieldTexts(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, PointCommand, testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

TEST(PointCommand, HeightCheckWithInitialPoint) {
  Windows w;
  w.Click("Button5");
  EXPECT_NEAR(geodesy::ParseNumber(w.Text("Edit18")), 19.0576, 0.00005) << w.Text("Edit18");
}

TEST(PointCommand, MinutesBeyond59AddUp) {
  Windows carried, plain;
  const Texts longitude{{"Edit11", "61"}, {"Edit12", "41"}, {"Edit13", "47.7619"}};
  for (const auto& [field, text] : longitude) {
    carried.Type(field, text);
    plain.Type(field, text);
  }
  carried.Type("Edit8", "55");
  carried.Type("Edit9", "68");
  plain.Type("Edit8", "56");
  plain.Type("Edit9", "8");
  for (Windows* w : {&carried, &plain}) {
    w->Type("Edit10", "7.9763");
    w->Click("Button3");
  }
  EXPECT_EQ(carried.Text("Edit15"), plain.Text("Edit15"));
  EXPECT_EQ(carried.Text("Edit16"), plain.Text("Edit16"));
  EXPECT_NE(carried.Text("Edit15"), "6113203.45");
}

TEST(PointCommand, AxialMeridianFractionShiftsLongitudeDifference) {
  Windows half, shifted;
  for (Windows* w : {&half, &shifted}) {
    for (const auto& [field, text] : Texts{{"Edit8", "55"}, {"Edit9", "8"}, {"Edit10", "7.9763"},
                                           {"Edit11", "61"}, {"Edit13", "47.7619"}})
      w->Type(field, text);
  }
  half.Type("Edit17", "63.5");
  half.Type("Edit12", "41");
  shifted.Type("Edit17", "63");
  shifted.Type("Edit12", "11");  // 30 minutes less: l'' lower by 1800
  half.Click("Button3");
  shifted.Click("Button3");
  EXPECT_EQ(half.Text("Edit15"), shifted.Text("Edit15"));
  EXPECT_EQ(half.Text("Edit16"), shifted.Text("Edit16"));
}

}  // namespace
