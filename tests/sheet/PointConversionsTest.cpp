// The window's point commands as field texts in and field texts out.
#include <gtest/gtest.h>

#include <cfenv>
#include <functional>
#include <string>
#include <vector>

#include "geodesy/DatumChain.h"
#include "geodesy/Faults.h"
#include "sheet/PointConversions.h"

using namespace sheet;

namespace {

using Texts = std::vector<std::string>;

// The texts of a result in the order the window writes its fields.
Texts Flat(const DmsTexts& a) { return {a.degrees, a.minutes, a.seconds}; }
Texts Flat(const LatLonTexts& p) {
  Texts t = Flat(p.latitude);
  for (const std::string& s : Flat(p.longitude)) t.push_back(s);
  return t;
}
Texts Flat(const GeodeticPointTexts& p) {
  Texts t = Flat(LatLonTexts{p.latitude, p.longitude});
  t.push_back(p.heightMetres);
  return t;
}
Texts Flat(const PlanePointTexts& p) { return {p.northingMetres, p.eastingMetres}; }

// Inputs in the order of their fields: degrees, minutes, seconds of the
// latitude, then of the longitude, then the height.
GeodeticPointTexts Point(const Texts& t) {
  return {{t[0], t[1], t[2]}, {t[3], t[4], t[5]}, t[6]};
}
LatLonTexts LatLon(const Texts& t) { return {{t[0], t[1], t[2]}, {t[3], t[4], t[5]}}; }

const Texts kWgsStart{"55", "08", "9.35208", "61", "41", "43.16342", "193.944"};
const Texts kSk42Start{"55", "8", "7.9763", "61", "41", "47.7619"};

// Runs one command on its inputs, in the order of their fields.
using Command = std::function<Texts(const Texts&)>;

Texts WgsToSk42(const Texts& t) {
  geodesy::FixedElementSource elements;
  return Flat(ConvertWgsPointToSk42(Point(t), elements));
}
Texts Sk42ToWgs(const Texts& t) {
  geodesy::FixedElementSource elements;
  return Flat(ConvertSk42PointToWgs(Point(t), elements));
}
// The six angle parts, then the axial meridian.
Texts ToPlane(const Texts& t) { return Flat(ConvertSk42PointToPlane(LatLon(t), t[6])); }
// X, Y, then the axial meridian.
Texts FromPlane(const Texts& t) { return Flat(ConvertPlanePointToSk42({t[0], t[1]}, t[2])); }
Texts HeightCheck(const Texts& t) { return {HeightChangePz90ToSk42(Point(t))}; }

// The texts written, or what() of the error.
Texts Outcome(const Command& command, const Texts& inputs) {
  try {
    return command(inputs);
  } catch (const geodesy::Error& e) {
    return {e.what()};
  }
}

struct Case {
  const char* name;
  Command command;
  Texts inputs;
  Texts expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

Texts With(Texts t, std::size_t i, const std::string& text) {
  t[i] = text;
  return t;
}
Texts Plus(Texts t, const std::string& text) {
  t.push_back(text);
  return t;
}

const std::vector<Case> kCases{
    {"WgsStartPointToSk42", WgsToSk42, kWgsStart,
     {"55", "8", "7.93169", "61", "41", "47.75237", "215.9003"}},
    {"Sk42BackThroughThePrintedValues", Sk42ToWgs,
     {"55", "8", "7.93169", "61", "41", "47.75237", "215.9003"},
     {"55", "8", "9.35211", "61", "41", "43.16363", "193.9425"}},
    {"SouthernPointSignOnEveryPart", WgsToSk42,
     {"-55", "-8", "-9.35208", "61", "41", "43.16342", "193.944"},
     {"-55", "-8", "-4.60977", "61", "41", "46.87366", "83.1094"}},
    {"HeightAbove10000mLosesFourthDecimal", WgsToSk42, With(kWgsStart, 6, "12345.678"),
     {"55", "8", "7.93470", "61", "41", "47.74294", "12367.6360"}},
    {"HeightWithComma", WgsToSk42, With(kWgsStart, 6, "193,944"),
     {"'193,944' is not a valid floating point value"}},
    {"HeightBeyondTheDoubleRange", WgsToSk42, With(kWgsStart, 6, "1e400"),
     {"Floating point overflow"}},
    {"Sk42StartPointToPlane", ToPlane, Plus(kSk42Start, "63"), {"6113203.45", "416872.61"}},
    {"MinutesBeyond59AddUp", ToPlane, Plus(With(With(kSk42Start, 0, "54"), 1, "68"), "63"),
     {"6113203.45", "416872.61"}},
    {"PlaneStartPointToSk42", FromPlane, {"6113203.45", "416872.61", "63"}, kSk42Start},
    {"SecondsRoundingTo60AreNotCarried", FromPlane, {"6104759.11", "500000", "63"},
     {"55", "3", "60.0000", "63", "0", "0.0000"}},
    {"SouthernLatitudeToPlane", ToPlane, {"-10", "-30", "-15", "61", "41", "47.7619", "63"},
     {"-1161937.17", "357307.91"}},
    {"SouthernLatitudeFromPlane", FromPlane, {"-1161937.17", "357307.91", "63"},
     {"-10", "-30", "-15.0000", "61", "41", "47.7620"}},
    {"HeightCheckAtTheOrigin", HeightCheck, Texts(7, "0"), {"-134"}},
    {"HeightCheckOfTheWgsStartPoint", HeightCheck, kWgsStart, {"19.0575775651299"}},
    // l'' leaves the extended range and is reported before the latitude is read.
    {"LongitudeDifferenceOverflowsBeforeTheLatitudeIsRead", ToPlane,
     {"a", "b", "c", "1e4932", "41", "47.7619", "-1e4932"}, {"Floating point overflow"}},
    // B'' overflows in both products and their sum is invalid: the overflow came first.
    {"LatitudeSecondsOverflowBeforeTheirSumIsInvalid", ToPlane,
     Plus(With(With(kSk42Start, 0, "1e4930"), 1, "-1e4931"), "63"), {"Floating point overflow"}},
    {"PlaneFarBeyondTheEarthOverflows", FromPlane, {"1e300", "1e300", "63"},
     {"Floating point overflow"}},
};

class PointConversion : public testing::TestWithParam<Case> {};

TEST_P(PointConversion, WritesTheTextsOrNamesTheFirstFault) {
  const Case& c = GetParam();
  EXPECT_EQ(Outcome(c.command, c.inputs), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Examples, PointConversion, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every input of a command made bad, then made good again one by one in the
// command's reading order: each run names the first bad text still left.
struct ReadingOrder {
  const char* name;
  Command command;
  Texts good;                      // inputs in the order of their fields
  std::vector<std::size_t> order;  // the fields in the order they are read
};

void PrintTo(const ReadingOrder& r, std::ostream* os) { *os << r.name; }

class FirstBadText : public testing::TestWithParam<ReadingOrder> {};

TEST_P(FirstBadText, IsNamedInReadingOrder) {
  const ReadingOrder& r = GetParam();
  ASSERT_EQ(r.order.size(), r.good.size());
  Texts inputs;
  for (std::size_t i = 0; i < r.good.size(); ++i) inputs.push_back("bad" + std::to_string(i));
  for (const std::size_t field : r.order) {
    EXPECT_EQ(Outcome(r.command, inputs),
              Texts{"'" + inputs[field] + "' is not a valid floating point value"})
        << "field " << field;
    inputs[field] = r.good[field];
  }
  EXPECT_NO_THROW(r.command(inputs));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FirstBadText,
    testing::Values(ReadingOrder{"WgsToSk42", WgsToSk42, kWgsStart, {2, 1, 0, 5, 4, 3, 6}},
                    ReadingOrder{"Sk42ToWgs", Sk42ToWgs, kWgsStart, {2, 1, 0, 5, 4, 3, 6}},
                    ReadingOrder{"ToPlane", ToPlane, Plus(kSk42Start, "63"), {3, 6, 4, 5, 0, 1, 2}},
                    ReadingOrder{"FromPlane", FromPlane, {"6113203.45", "416872.61", "63"}, {2, 1, 0}},
                    ReadingOrder{"HeightCheck", HeightCheck, kWgsStart, {2, 1, 0, 5, 4, 3, 6}}),
    [](const auto& info) { return std::string(info.param.name); });

// The window system runs between commands and may leave a flag up; a command
// starts from clear flags, so what it names is its own fault or nothing.
TEST(PointConversion, AFlagLeftUpBeforeACommandIsNotItsFault) {
  const std::vector<std::pair<Command, Texts>> commands{
      {WgsToSk42, kWgsStart}, {Sk42ToWgs, kWgsStart}, {ToPlane, Plus(kSk42Start, "63")},
      {FromPlane, {"6113203.45", "416872.61", "63"}}, {HeightCheck, kWgsStart}};
  for (const auto& [command, inputs] : commands) {
    const Texts clean = Outcome(command, inputs);
    std::feraiseexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
    EXPECT_EQ(Outcome(command, inputs), clean);
  }
}

}  // namespace
