// Writes the golden table: inputs drawn with a fixed seed from all over the
// world and from the edges of number text, run through the program, and the
// texts it wrote. Run once on code whose texts were checked; the table is then
// the reference, and this program is kept to show how it was made.
//
//   build/tests/golden/generate_golden_texts --commit "$(git rev-parse --short HEAD)" > tests/golden/golden-texts.tsv
#include <algorithm>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <QApplication>

#include "geodesy/ElementPresets.h"
#include "tests/golden/GoldenRunner.h"
#include "tests/golden/GoldenTable.h"

namespace {

constexpr std::uint64_t kSeed = 20261224;
constexpr std::uint64_t kPathsSeed = 20261225;
constexpr std::uint64_t kElementsSeed = 20270104;

// Draws from the engine's standard sequence with its own mappings, so that the
// same seed gives the same table under any standard library.
class Draw {
 public:
  explicit Draw(std::uint64_t seed) : engine_(seed) {}
  std::uint64_t Bits() { return engine_(); }
  double Unit() { return static_cast<double>(engine_() >> 11) * 0x1p-53; }
  double Uniform(double low, double high) { return low + (high - low) * Unit(); }
  int Int(int low, int high) { return low + static_cast<int>(engine_() % static_cast<std::uint64_t>(high - low + 1)); }
  bool Chance(double p) { return Unit() < p; }
  template <class T>
  const T& Pick(const std::vector<T>& items) { return items[engine_() % items.size()]; }

 private:
  std::mt19937_64 engine_;
};

std::string Fixed(double v, int decimals) {
  char text[512];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

std::string Shortest(double v, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*g", digits, v);
  return text;
}

// ---- Number texts a user might type.

// Not numbers at all, or beyond the extended range.
const std::vector<std::string> kBadTexts{
    "", " ", "abc", "1,5", "55°", "1e", "e5", "+-1", "1.2.3", "0x1A", "inf", "NaN", "1e5000",
    "-1e4933", "１２", "—5", "1 2", "1e+", "5-", "\t5", "five", "1..0", "- 1", "1e1.5", ",5", "Edit1"};
// Numbers in forms the program never writes itself.
const std::vector<std::string> kOddNumbers{".", "-.", "5.", ".5", "+7", " 12 ", "1E1", "1e-0", "0012", "-0",
                                           "+.25", "3e+1", "  -4.5e-1", "0.000000000000000000001"};
// Numbers whose magnitude faults somewhere on the way.
const std::vector<std::string> kHugeNumbers{"1e4930", "-1e4931", "1e400", "-1e309", "1e308", "1.7e308",
                                            "1e-400", "1e-4950", "1.18973149535723176502e4932"};

// Degrees, minutes and seconds of an angle, each part signed, in one of the
// forms a user types: as the program writes them, as decimal degrees, with
// parts out of their usual range.
std::vector<std::string> AngleTexts(Draw& draw, double degrees) {
  const double magnitude = std::fabs(degrees);
  const double sign = degrees < 0 ? -1 : 1;
  const double d = std::floor(magnitude);
  const double m = std::floor((magnitude - d) * 60);
  const double s = ((magnitude - d) * 60 - m) * 60;
  switch (draw.Int(0, 9)) {
    case 0:  // decimal degrees in the degrees field
      return {Shortest(degrees, draw.Int(3, 16)), "0", "0"};
    case 1:  // all of it in seconds
      return {"0", "0", Fixed(degrees * 3600, draw.Int(0, 6))};
    case 2:  // minutes beyond 60, seconds of the other sign
      return {Fixed(sign * (d - 1), 0), Fixed(sign * (m + 60), 0), Fixed(sign * s, 5)};
    case 3:  // odd but valid forms
      return {draw.Pick(kOddNumbers), Shortest(sign * m, 6) + "e0", "+" + Fixed(s, draw.Int(1, 9))};
    default:  // as the program writes them
      return {Fixed(sign * d, 0), Fixed(sign * m, 0), Fixed(sign * s, draw.Int(2, 7))};
  }
}

std::string HeightText(Draw& draw) {
  const double h = draw.Uniform(-500, 9000);
  switch (draw.Int(0, 5)) {
    case 0: return Fixed(h, 0);
    case 1: return Fixed(h, 4);
    case 2: return Shortest(h, 17);
    default: return Fixed(h, 3);
  }
}

// ---- The dialog: element sets near the standard's, or far from it.

const std::vector<std::string> kPzToWgsFields{"LabeledEdit1", "LabeledEdit2", "LabeledEdit3", "LabeledEdit4",
                                              "LabeledEdit5"};
const std::vector<std::string> kSk42ToPzFields{"LabeledEdit6", "LabeledEdit7", "LabeledEdit8", "LabeledEdit9",
                                               "LabeledEdit10", "LabeledEdit11", "LabeledEdit12"};

golden::NamedTexts ElementTexts(Draw& draw) {
  golden::NamedTexts texts;
  const double scale = draw.Chance(0.2) ? 1000 : 30;
  const auto shift = [&] { return Fixed(draw.Uniform(-scale, scale), draw.Int(0, 3)); };
  const auto rotation = [&] { return Fixed(draw.Uniform(-2, 2), draw.Int(1, 4)); };
  const auto factor = [&] { return Fixed(draw.Uniform(-5, 5), 2) + "e-6"; };
  for (const char* field : {"LabeledEdit1", "LabeledEdit2", "LabeledEdit3"}) texts.emplace_back(field, shift());
  texts.emplace_back("LabeledEdit4", rotation());
  texts.emplace_back("LabeledEdit5", factor());
  for (const char* field : {"LabeledEdit6", "LabeledEdit7", "LabeledEdit8"}) texts.emplace_back(field, shift());
  for (const char* field : {"LabeledEdit9", "LabeledEdit10", "LabeledEdit11"})
    texts.emplace_back(field, rotation());
  texts.emplace_back("LabeledEdit12", factor());
  // Most often only some fields differ from the defaults.
  if (draw.Chance(0.5)) {
    golden::NamedTexts some;
    for (auto& t : texts)
      if (draw.Chance(0.3)) some.push_back(t);
    return some;
  }
  return texts;
}

// ---- Axial meridians: the zones' own, odd ones, and some far off the point.

std::string AxialMeridianText(Draw& draw, double longitude) {
  const int roll = draw.Int(0, 19);
  if (roll < 9) return std::to_string(3 + 6 * draw.Int(3, 29));  // 21..177
  if (roll < 15) return std::to_string(static_cast<int>(std::floor(longitude / 6)) * 6 + 3);  // the point's own zone
  if (roll < 17) return draw.Pick(std::vector<std::string>{"20.5", "0", "-3", "180", "7.25", "63.0", "-177",
                                                           "1e3", "359", "-0.5", "93.000001"});
  return Fixed(draw.Uniform(-180, 180), draw.Int(0, 4));
}

// ---- Window cases.

struct Command {
  std::string handler;
  std::vector<std::string> reads;  // every field the command reads, dialog aside
  bool readsDialog;
};

const std::vector<Command> kCommands{
    {"Button1Click", {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7"}, true},
    {"Button2Click", {"Edit8", "Edit9", "Edit10", "Edit11", "Edit12", "Edit13", "Edit14"}, true},
    {"Button3Click", {"Edit8", "Edit9", "Edit10", "Edit11", "Edit12", "Edit13", "Edit17"}, false},
    {"Button4Click", {"Edit15", "Edit16", "Edit17"}, false},
    {"Button5Click", {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7"}, false},
};

bool IsLatitudeField(const std::string& field) { return field == "Edit8" || field == "Edit9" || field == "Edit10"; }

// A point for the command: geodetic fields as angles and heights, plane fields
// across the plane, axial meridian near the point or not.
golden::NamedTexts PointTexts(Draw& draw, const Command& command) {
  golden::NamedTexts texts;
  const double latitude = draw.Uniform(-89, 89);
  const double longitude = draw.Uniform(-180, 180);
  const std::vector<std::string>& f = command.reads;
  if (command.handler == "Button4Click") {
    const double x = draw.Chance(0.7) ? draw.Uniform(3.5e6, 8.9e6) : draw.Uniform(-9.9e6, 9.9e6);
    const double y = 500000 + (draw.Chance(0.7) ? draw.Uniform(-3.5e5, 3.5e5) : draw.Uniform(-1.5e6, 1.5e6));
    texts = {{"Edit15", Fixed(x, draw.Int(0, 3))}, {"Edit16", Fixed(y, draw.Int(0, 3))},
             {"Edit17", AxialMeridianText(draw, longitude)}};
    return texts;
  }
  const std::vector<std::string> b = AngleTexts(draw, latitude);
  const std::vector<std::string> l = AngleTexts(draw, longitude);
  for (int i = 0; i < 3; ++i) texts.emplace_back(f[i], b[i]);
  for (int i = 0; i < 3; ++i) texts.emplace_back(f[3 + i], l[i]);
  if (command.handler == "Button3Click")
    texts.emplace_back("Edit17", AxialMeridianText(draw, longitude));
  else
    texts.emplace_back(f[6], HeightText(draw));
  return texts;
}

void Replace(golden::NamedTexts& texts, const std::string& name, const std::string& text) {
  for (auto& [n, t] : texts)
    if (n == name) {
      t = text;
      return;
    }
  texts.emplace_back(name, text);
}

// One to three read fields spoiled: the first in reading order is the one named.
void Spoil(Draw& draw, const Command& command, golden::NamedTexts& texts) {
  std::vector<std::string> fields = command.reads;
  if (command.readsDialog) {
    fields.insert(fields.end(), kPzToWgsFields.begin(), kPzToWgsFields.end());
    fields.insert(fields.end(), kSk42ToPzFields.begin(), kSk42ToPzFields.end());
  }
  const int spoiled = draw.Int(1, 3);
  for (int i = 0; i < spoiled; ++i) {
    const std::string& field = draw.Pick(fields);
    // A latitude beyond the extended range in "В прямоуг" has cases of its own
    // (AddEdgeCases); it is left out here so that these draws stay those the
    // table's first cases were made with.
    const bool huge = draw.Chance(0.3) && !(command.handler == "Button3Click" && IsLatitudeField(field));
    Replace(texts, field, huge ? draw.Pick(kHugeNumbers) : draw.Pick(kBadTexts));
  }
}

void AddWindowCases(Draw& draw, golden::GoldenRunner& runner, std::vector<golden::GoldenCase>& cases) {
  constexpr int kRandomCasesPerCommand = 560;
  for (const Command& command : kCommands) {
    const auto add = [&](const golden::NamedTexts& inputs) {
      cases.push_back({"window", command.handler, inputs, runner.Run("window", command.handler, inputs)});
    };
    add({});  // the fields as the window starts
    for (const std::string& field : command.reads) {  // each read field empty, then not a number
      golden::NamedTexts inputs = PointTexts(draw, command);
      Replace(inputs, field, "");
      add(inputs);
      Replace(inputs, field, "x" + field);
      add(inputs);
    }
    for (int i = 0; i < kRandomCasesPerCommand; ++i) {
      golden::NamedTexts inputs = PointTexts(draw, command);
      if (command.readsDialog && draw.Chance(0.2))
        for (const auto& [field, text] : ElementTexts(draw)) Replace(inputs, field, text);
      if (draw.Chance(0.15)) Spoil(draw, command, inputs);
      add(inputs);
    }
  }
}

// ---- Row cases.

void AddRowCases(Draw& draw, golden::GoldenRunner& runner, std::vector<golden::GoldenCase>& cases) {
  constexpr int kRowsPerConversion = 650;
  const auto add = [&](const std::string& conversion, const golden::NamedTexts& inputs) {
    cases.push_back({"row", conversion, inputs, runner.Run("row", conversion, inputs)});
    return cases.back().outputs;
  };
  const auto spoil = [&](golden::NamedTexts& inputs, const std::vector<std::string>& fields) {
    const std::string& field = draw.Pick(fields);
    Replace(inputs, field, draw.Chance(0.3) ? draw.Pick(kHugeNumbers) : draw.Pick(kBadTexts));
  };
  std::vector<std::string> wgsFields{"1", "2", "3", "axial"};
  std::vector<std::string> planeFields{"6", "7", "8", "axial"};
  for (const auto* set : {&kPzToWgsFields, &kSk42ToPzFields}) {
    wgsFields.insert(wgsFields.end(), set->begin(), set->end());
    planeFields.insert(planeFields.end(), set->begin(), set->end());
  }

  for (int i = 0; i < kRowsPerConversion; ++i) {
    const double longitude = draw.Uniform(-180, 180);
    golden::NamedTexts wgs{{"axial", AxialMeridianText(draw, longitude)},
                           {"1", Shortest(draw.Uniform(-89, 89), draw.Int(4, 17))},
                           {"2", Shortest(longitude, draw.Int(4, 17))},
                           {"3", HeightText(draw)}};
    if (draw.Chance(0.15)) {
      const golden::NamedTexts elements = ElementTexts(draw);
      wgs.insert(wgs.end(), elements.begin(), elements.end());
    }
    if (draw.Chance(0.12)) spoil(wgs, wgsFields);
    const golden::NamedTexts written = add("WgsToSk42Row", wgs);

    // Half the plane rows continue from a WGS-84 row's plane columns, the rest
    // are drawn across the plane.
    golden::NamedTexts plane{{"axial", AxialMeridianText(draw, longitude)}};
    if (written.size() == 5 && draw.Chance(0.5)) {
      plane = {{"axial", wgs.front().second}, {"6", written[2].second}, {"7", written[3].second},
               {"8", written[4].second}};
    } else {
      const double x = draw.Chance(0.7) ? draw.Uniform(3.5e6, 8.9e6) : draw.Uniform(-9.9e6, 9.9e6);
      const double y = 500000 + (draw.Chance(0.7) ? draw.Uniform(-3.5e5, 3.5e5) : draw.Uniform(-1.5e6, 1.5e6));
      plane.insert(plane.end(), {{"6", HeightText(draw)}, {"7", Fixed(x, draw.Int(0, 4))},
                                 {"8", Fixed(y, draw.Int(0, 4))}});
    }
    if (draw.Chance(0.15)) {
      const golden::NamedTexts elements = ElementTexts(draw);
      plane.insert(plane.end(), elements.begin(), elements.end());
    }
    if (draw.Chance(0.12)) spoil(plane, planeFields);
    add("PlaneToWgsRow", plane);
  }
  // Every input of each conversion missing once.
  for (const char* field : {"1", "2", "3", "axial"})
    add("WgsToSk42Row", [&] {
      golden::NamedTexts inputs{{"axial", "63"}, {"1", "55.1"}, {"2", "61.7"}, {"3", "150"}};
      Replace(inputs, field, "");
      return inputs;
    }());
  for (const char* field : {"6", "7", "8", "axial"})
    add("PlaneToWgsRow", [&] {
      golden::NamedTexts inputs{{"axial", "63"}, {"6", "150"}, {"7", "6113203.45"}, {"8", "416872.61"}};
      Replace(inputs, field, "");
      return inputs;
    }());
}

// ---- Number text cases.

// An extended value of any magnitude: random significand, random exponent,
// subnormals included.
long double AnyExtended(Draw& draw) {
  const long double significand = static_cast<long double>(draw.Bits() | (1ULL << 63)) * 0x1p-64L;
  const long double v = std::ldexp(significand, draw.Int(-16445, 16384));
  return draw.Chance(0.5) ? -v : v;
}

// A value within a few units in the last place of a decimal text: the
// rounding edges of the formats.
long double Near(Draw& draw, const std::string& decimal) {
  long double v = std::strtold(decimal.c_str(), nullptr);
  for (int steps = draw.Int(-3, 3); steps != 0; steps += steps < 0 ? 1 : -1)
    v = std::nextafter(v, steps < 0 ? -INFINITY : static_cast<long double>(INFINITY));
  return v;
}

std::string RandomDigits(Draw& draw, int count) {
  std::string digits;
  for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + draw.Int(0, 9));
  return digits;
}

// The printed midpoint of a format: digits, then a 5 one place past the last kept.
std::string Midpoint(Draw& draw, int integerDigits, int decimals) {
  std::string text = std::to_string(draw.Int(1, 9)) + RandomDigits(draw, integerDigits - 1);
  text += "." + RandomDigits(draw, decimals) + "5";
  return draw.Chance(0.3) ? "-" + text : text;
}

void AddNumberCases(Draw& draw, golden::GoldenRunner& runner, std::vector<golden::GoldenCase>& cases) {
  const auto general = [&](long double v) {
    const golden::NamedTexts inputs{{"value", golden::ExactText(v)}};
    cases.push_back({"number", "FormatGeneral", inputs, runner.Run("number", "FormatGeneral", inputs)});
  };
  const auto fixed = [&](long double v, int precision, int decimals) {
    const golden::NamedTexts inputs{{"precision", std::to_string(precision)},
                                    {"decimals", std::to_string(decimals)},
                                    {"value", golden::ExactText(v)}};
    cases.push_back({"number", "FormatFixed", inputs, runner.Run("number", "FormatFixed", inputs)});
  };
  const auto parse = [&](const std::string& text) {
    const golden::NamedTexts inputs{{"text", text}};
    cases.push_back({"number", "ParseNumber", inputs, runner.Run("number", "ParseNumber", inputs)});
  };

  // The general format: fixed edges, every magnitude, every rounding edge.
  for (const long double v :
       {0.0L, -0.0L, 1.0L, -1.0L, 1e15L, 1e15L - 1, 1e16L, 999999999999999.5L, 999999999999999.4L, 1e-3L, 1e-4L,
        9.9999999999999995e-4L, 0.1L, 0.5L, 123456789012345678.0L, LDBL_MAX, -LDBL_MAX, LDBL_MIN, LDBL_TRUE_MIN,
        static_cast<long double>(DBL_MAX), static_cast<long double>(DBL_MIN), static_cast<long double>(INFINITY),
        -static_cast<long double>(INFINITY), static_cast<long double>(NAN)})
    general(v);
  for (int i = 0; i < 300; ++i) general(AnyExtended(draw));
  for (int i = 0; i < 300; ++i) {  // 15 significant digits and a 5, scaled across the fixed and exponent ranges
    const std::string text = std::to_string(draw.Int(1, 9)) + "." + RandomDigits(draw, 14) + "5e" +
                             std::to_string(draw.Int(-25, 25));
    general(Near(draw, draw.Chance(0.3) ? "-" + text : text));
  }
  for (int i = 0; i < 200; ++i) {  // values as the conversions produce them
    const double v = draw.Uniform(-180, 180);
    general(draw.Chance(0.5) ? static_cast<long double>(v) : static_cast<long double>(v) / 3 * 3.000000001L);
  }

  // Every fixed format the program writes: precision and decimals.
  struct Format {
    int precision, decimals, integerDigits;
  };
  for (const Format& f : {Format{10, 2, 8}, Format{11, 2, 9}, Format{8, 5, 2}, Format{8, 4, 4}, Format{7, 4, 2}}) {
    for (const long double v : {0.0L, -0.0L, -0.001L, -0.00004L, 0.005L, 59.999995L, 59.99995L, 60.0L, 1e10L,
                                12345678901.23L, 123456789012.5L, 1e20L, -1e20L, 1e-20L, LDBL_MAX, LDBL_TRUE_MIN,
                                static_cast<long double>(INFINITY), static_cast<long double>(NAN)})
      fixed(v, f.precision, f.decimals);
    for (int i = 0; i < 60; ++i) fixed(Near(draw, Midpoint(draw, draw.Int(1, f.integerDigits), f.decimals)),
                                       f.precision, f.decimals);
    for (int i = 0; i < 50; ++i) {  // the values' own range, at full extended precision
      const long double v = static_cast<long double>(draw.Uniform(-1, 1)) * std::pow(10.0L, f.integerDigits) +
                            static_cast<long double>(draw.Bits() >> 11) * 0x1p-80L;
      fixed(v, f.precision, f.decimals);
    }
    for (int i = 0; i < 30; ++i) fixed(AnyExtended(draw), f.precision, f.decimals);
    for (int i = 0; i < 10; ++i)  // more integer digits than the precision holds
      fixed(std::pow(10.0L, f.precision + draw.Int(0, 8)) * static_cast<long double>(draw.Uniform(1, 9.99)),
            f.precision, f.decimals);
  }

  // Reading odd texts.
  for (const std::string& text : kBadTexts) parse(text);
  for (const std::string& text : kOddNumbers) parse(text);
  for (const std::string& text : kHugeNumbers) parse(text);
  for (const char* text :
       {"1.18973149535723176503e4932", "1.1897314953572317651e4932", "3.6451995318824746025e-4951",
        "1.8225997659412373012e-4951", "1e-4951", "1e-5000", "0e99999", "0.0e-99999", "18446744073709551615",
        "18446744073709551616", "9999999999999999999", "99999999999999999999", "1234567890123456789e-27",
        "1234567890123456789e-28", "1e27", "1e28", "0.1e28", "10e-28", "00000000000000000000001",
        "12345678901234567890123456789", "1.00000000000000000005421010862427522170037264",
        "1.00000000000000000005421010862427522170037265", "4.9406564584124654e-324", "+0", "-0.0e0",
        "  7", "7  ", " - 7", "7e", "7e-", "7e+0", "7e00000000000000000001", "1_000", "1'000", "١٢"})
    parse(text);
  for (int i = 0; i < 150; ++i) {  // long mantissas with exponents of every size
    std::string text = (draw.Chance(0.3) ? "-" : "") + RandomDigits(draw, draw.Int(1, 25));
    if (draw.Chance(0.7)) text += "." + RandomDigits(draw, draw.Int(0, 25));
    if (draw.Chance(0.6)) text += (draw.Chance(0.5) ? "e" : "E") + std::to_string(draw.Int(-4960, 4940));
    parse(text);
  }
}

// ---- Edges the random cases rarely reach: the poles, a height that makes a
// divisor zero, a latitude beyond the extended range in "В прямоуг".

void AddEdgeCases(golden::GoldenRunner& runner, std::vector<golden::GoldenCase>& cases) {
  const auto add = [&](const std::string& kind, const std::string& operation, const golden::NamedTexts& inputs) {
    cases.push_back({kind, operation, inputs, runner.Run(kind, operation, inputs)});
  };
  // The worked example's fields, each command's own.
  const golden::NamedTexts wgs{{"Edit1", "55"}, {"Edit2", "08"}, {"Edit3", "9.35208"}, {"Edit4", "61"},
                               {"Edit5", "41"}, {"Edit6", "43.16342"}, {"Edit7", "193.944"}};
  const golden::NamedTexts sk42{{"Edit8", "55"}, {"Edit9", "8"}, {"Edit10", "7.93169"}, {"Edit11", "61"},
                                {"Edit12", "41"}, {"Edit13", "47.75237"}, {"Edit14", "215.9003"}};
  const golden::NamedTexts toPlane{{"Edit8", "55"}, {"Edit9", "8"}, {"Edit10", "7.9763"}, {"Edit11", "61"},
                                   {"Edit12", "41"}, {"Edit13", "47.7619"}, {"Edit17", "63"}};
  const auto with = [](golden::NamedTexts texts, const golden::NamedTexts& changes) {
    for (const auto& [name, text] : changes) Replace(texts, name, text);
    return texts;
  };
  for (const char* pole : {"90", "-90"}) {
    add("window", "Button1Click", with(wgs, {{"Edit1", pole}, {"Edit2", "0"}, {"Edit3", "0"}}));
    add("window", "Button2Click", with(sk42, {{"Edit8", pole}, {"Edit9", "0"}, {"Edit10", "0"}}));
    add("window", "Button3Click", with(toPlane, {{"Edit8", pole}, {"Edit9", "0"}, {"Edit10", "0"}}));
    add("window", "Button5Click", with(wgs, {{"Edit1", pole}, {"Edit2", "0"}, {"Edit3", "0"}}));
    add("row", "WgsToSk42Row", {{"axial", "63"}, {"1", pole}, {"2", "61.7"}, {"3", "150"}});
  }
  // On the equator at minus the mean radius of a stage's two ellipsoids: its
  // longitude change divides by zero.
  add("window", "Button1Click",
      with(wgs, {{"Edit1", "0"}, {"Edit2", "0"}, {"Edit3", "0"}, {"Edit7", "-6378136.5"}}));
  add("window", "Button2Click",
      with(sk42, {{"Edit8", "0"}, {"Edit9", "0"}, {"Edit10", "0"}, {"Edit14", "-6378190.5"}}));
  add("row", "WgsToSk42Row", {{"axial", "63"}, {"1", "0"}, {"2", "61.7"}, {"3", "-6378136.5"}});
  add("row", "PlaneToWgsRow", {{"axial", "63"}, {"6", "-6378190.5"}, {"7", "0"}, {"8", "500000"}});
  for (const char* field : {"Edit8", "Edit9", "Edit10"})
    for (const std::string& huge : kHugeNumbers) add("window", "Button3Click", with(toPlane, {{field, huge}}));
}

// ---- The command line: lines of a file through every command, in the forms
// of angles, zones and columns its options choose.

// An angle as a file may hold it: decimal degrees, degrees, minutes and
// seconds in one of the spellings read, with a sign or a hemisphere letter.
std::string AngleField(Draw& draw, double degrees, bool latitude) {
  const double magnitude = std::fabs(degrees);
  const double d = std::floor(magnitude);
  const double m = std::floor((magnitude - d) * 60);
  const double s = ((magnitude - d) * 60 - m) * 60;
  const std::string minutes = (m < 10 ? "0" : "") + Fixed(m, 0);
  std::string text;
  switch (draw.Int(0, 5)) {
    case 0: return Shortest(degrees, draw.Int(4, 17));
    case 1: return Fixed(degrees, draw.Int(1, 12));
    case 2: text = Fixed(d, 0) + "°" + minutes + "'" + (s < 10 ? "0" : "") + Fixed(s, 5) + "\""; break;
    case 3: text = Fixed(d, 0) + " " + minutes + " " + Fixed(s, 4); break;
    case 4: text = Fixed(d, 0) + ":" + Fixed(m, 0) + ":" + Fixed(s, 3); break;
    default: text = Fixed(d, 0) + "°" + Fixed(m + s / 60, 6) + "'"; break;
  }
  if (draw.Chance(0.5)) return (degrees < 0 ? "-" : "") + text;
  const char* letters[2][4] = {{"N", "S", "С", "Ю"}, {"E", "W", "В", "З"}};
  const std::string letter = letters[latitude ? 0 : 1][(degrees < 0 ? 1 : 0) + 2 * draw.Int(0, 1)];
  return draw.Chance(0.5) ? letter + " " + text : text + letter;
}

std::string Joined(const std::vector<std::string>& fields, char delimiter) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) line += (i > 0 ? std::string(1, delimiter) : "") + fields[i];
  return line;
}

enum class CliInput { Geodetic, SheetPlane, Plane, ZonedPlane };

std::vector<std::string> CliFields(Draw& draw, CliInput input) {
  if (input == CliInput::Geodetic) {
    const double latitude = draw.Chance(0.02) ? (draw.Chance(0.5) ? 90.0 : -90.0) : draw.Uniform(-89.9, 89.9);
    const double longitude = draw.Chance(0.9) ? draw.Uniform(-180, 360) : draw.Uniform(-1e5, 1e5);
    return {AngleField(draw, latitude, true), AngleField(draw, longitude, false), HeightText(draw)};
  }
  const double x = draw.Chance(0.7) ? draw.Uniform(3.5e6, 8.9e6) : draw.Uniform(-9.9e6, 9.9e6);
  const double y = 500000 + (draw.Chance(0.7) ? draw.Uniform(-3.5e5, 3.5e5) : draw.Uniform(-5e5, 4.9e5));
  const std::string h = HeightText(draw);
  if (input == CliInput::SheetPlane) return {"", "", "", "", "", h, Fixed(x, draw.Int(0, 3)), Fixed(y, draw.Int(0, 3))};
  if (input == CliInput::Plane) return {Fixed(x, draw.Int(0, 3)), Fixed(y, draw.Int(0, 3)), h};
  // Y with the zone number in front of its six whole digits.
  std::string easting = Fixed(y, draw.Int(0, 2));
  while (easting.find('.') < 6 || (easting.find('.') == std::string::npos && easting.size() < 6))
    easting.insert(0, "0");
  return {Fixed(x, draw.Int(0, 3)), std::to_string(draw.Int(1, 60)) + easting, h};
}

void AddCliCases(Draw& draw, golden::GoldenRunner& runner, std::vector<golden::GoldenCase>& cases) {
  struct Run {
    std::string arguments;
    CliInput input;
  };
  const std::vector<Run> runs{
      {"wgs-to-sk42 --zone 11 --keep-going", CliInput::Geodetic},
      {"wgs-to-sk42 --zone auto --zone-prefix --angles dms --columns 1,2,3 --keep-going", CliInput::Geodetic},
      {"sk42-to-wgs --keep-going", CliInput::Geodetic},
      {"sk42-to-wgs --angles dms --keep-going", CliInput::Geodetic},
      {"sk42-to-wgs --russian-csv --angles dms --keep-going", CliInput::Geodetic},
      {"sk42-to-plane --zone auto --keep-going", CliInput::Geodetic},
      {"sk42-to-plane --zone auto --zone-prefix --keep-going", CliInput::Geodetic},
      {"sk42-to-plane --axial-meridian 57.5 --keep-going", CliInput::Geodetic},
      {"wgs-to-plane --zone 11 --keep-going", CliInput::Geodetic},
      {"wgs-to-plane --zone auto --zone-prefix", CliInput::Geodetic},
      {"plane-to-wgs --zone 11 --keep-going", CliInput::SheetPlane},
      {"plane-to-wgs --zone 11 --columns 7,8,6 --angles dms --keep-going", CliInput::SheetPlane},
      {"plane-to-wgs --zone-prefix --columns 1,2,3 --angles dms --keep-going", CliInput::ZonedPlane},
      {"plane-to-sk42 --zone 11 --keep-going", CliInput::Plane},
      {"plane-to-sk42 --axial-meridian -177 --angles dms --keep-going", CliInput::Plane},
      {"plane-to-sk42 --zone-prefix --angles dms --keep-going", CliInput::ZonedPlane},
      {"plane-to-sk42 --zone-prefix", CliInput::ZonedPlane},
  };
  constexpr int kLinesPerRun = 110;
  const auto add = [&](const std::string& arguments, const std::string& line) {
    const golden::NamedTexts inputs{{"line", line}};
    cases.push_back({"cli", arguments, inputs, runner.Run("cli", arguments, inputs)});
  };
  for (const Run& run : runs) {
    const bool russian = run.arguments.find("--russian-csv") != std::string::npos;
    for (int i = 0; i < kLinesPerRun; ++i) {
      std::vector<std::string> fields = CliFields(draw, run.input);
      if (draw.Chance(0.1)) {
        const std::size_t spoiled = run.input == CliInput::SheetPlane ? draw.Int(5, 7) : draw.Int(0, 2);
        fields[spoiled] = draw.Chance(0.3) ? draw.Pick(kHugeNumbers) : draw.Pick(kBadTexts);
      }
      std::string line = Joined(fields, russian ? ';' : ',');
      if (russian) std::replace(line.begin(), line.end(), '.', ',');
      add(run.arguments, line);
    }
  }
  // The poles, and on the equator at minus a stage's mean radius, where the
  // longitude change divides by zero.
  for (const char* line : {"90,61.7,150", "-90,61.7,150", "90°00'00\",0,0", "S 90,W 0,0", "0,61.7,-6378136.5",
                           "0,61.7,-6378190.5"})
    for (const char* arguments : {"wgs-to-sk42 --zone auto --zone-prefix --angles dms --columns 1,2,3",
                                  "sk42-to-wgs --angles dms", "sk42-to-plane --zone 11", "wgs-to-plane --zone 11"})
      add(arguments, line);
  add("plane-to-wgs --zone 11", ",,,,,-6378190.5,0,500000");
  add("plane-to-sk42 --zone 11 --angles dms", "1e7,500000");
}

// ---- Python's array functions: doubles in and out, exactly.

std::string DoubleText(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", v);
  return text;
}

void AddArrayCases(Draw& draw, golden::GoldenRunner& runner, std::vector<golden::GoldenCase>& cases) {
  const auto add = [&](const std::string& function, const golden::NamedTexts& inputs) {
    cases.push_back({"array", function, inputs, runner.Run("array", function, inputs)});
  };
  const auto geodetic = [&](const std::string& function, double b, double l, double h) {
    add(function, {{"b", DoubleText(b)}, {"l", DoubleText(l)}, {"h", DoubleText(h)}});
  };
  const auto plane = [&](const std::string& function, const char* first, const char* second, double u, double v,
                         double axial) {
    add(function, {{first, DoubleText(u)}, {second, DoubleText(v)}, {"axial", DoubleText(axial)}});
  };
  constexpr int kPointsPerFunction = 150;
  for (const char* function : {"wgs84_to_sk42", "sk42_to_wgs84"}) {
    for (int i = 0; i < kPointsPerFunction; ++i)
      geodetic(function, draw.Uniform(-90, 90), draw.Uniform(-180, 360), draw.Uniform(-500, 9000));
    for (const double b : {90.0, -90.0, 0.0, -0.0, 1e308, 4e9}) geodetic(function, b, 61.7, 150);
    for (const double h : {-6378136.5, -6378190.5, 1e308, -1e308}) geodetic(function, 0, 61.7, h);
  }
  for (int i = 0; i < kPointsPerFunction; ++i) {
    const double longitude = draw.Uniform(-180, 180);
    const double axial = std::floor(longitude / 6) * 6 + 3 + (draw.Chance(0.2) ? draw.Uniform(-20, 20) : 0);
    plane("sk42_to_plane", "b", "l", draw.Uniform(-90, 90), longitude, axial);
    const double x = draw.Chance(0.7) ? draw.Uniform(3.5e6, 8.9e6) : draw.Uniform(-9.9e6, 9.9e6);
    const double y = 500000 + draw.Uniform(-5e5, 5e5);
    plane("plane_to_sk42", "x", "y", x, y, axial);
  }
  for (const double b : {90.0, -90.0, 1e308}) plane("sk42_to_plane", "b", "l", b, 61.7, 63);
  plane("sk42_to_plane", "b", "l", 55, 1e30, 63);
  plane("sk42_to_plane", "b", "l", 55, 61.7, 1e308);
  for (const double x : {1e7, -1e7, 1e308}) plane("plane_to_sk42", "x", "y", x, 500000, 63);
  plane("plane_to_sk42", "x", "y", 6113203.45, 1e308, 63);
}

// ---- Element sets other than the standard's: the presets and the command
// line's and Python's own, through every front end that takes them.

// Seven elements as the command line takes them: dX, dY, dZ in metres, wx,
// wy, wz in arc seconds, m as a factor; shifts only, now and then.
std::vector<std::string> RandomElementTexts(Draw& draw) {
  const bool shiftsOnly = draw.Chance(0.25);
  const double scale = draw.Chance(0.2) ? 1000 : 200;
  std::vector<std::string> texts;
  for (int i = 0; i < 3; ++i) texts.push_back(Fixed(draw.Uniform(-scale, scale), draw.Int(0, 4)));
  for (int i = 0; i < 3; ++i) texts.push_back(shiftsOnly ? "0" : Fixed(draw.Uniform(-2, 2), draw.Int(1, 5)));
  texts.push_back(shiftsOnly ? "0" : Fixed(draw.Uniform(-5, 5), draw.Int(1, 3)) + "e-6");
  return texts;
}

std::string CommaJoined(const std::vector<std::string>& texts) { return Joined(texts, ','); }

// The elements of the texts as Python holds them: seven exact doubles.
std::string ElementDoubles(const geodesy::TransformElements& e) {
  return CommaJoined({DoubleText(e.dX), DoubleText(e.dY), DoubleText(e.dZ), DoubleText(e.wx), DoubleText(e.wy),
                      DoubleText(e.wz), DoubleText(e.m)});
}

template <std::size_t N>
std::array<std::string_view, N> Views(const std::vector<std::string>& texts) {
  std::array<std::string_view, N> views;
  std::copy_n(texts.begin(), N, views.begin());
  return views;
}

// Python's element inputs: none (the standard's), a preset's, or drawn ones,
// each set alone or both.
golden::NamedTexts PythonElements(Draw& draw) {
  golden::NamedTexts inputs;
  const int roll = draw.Int(0, 3);
  if (roll == 0) return inputs;
  geodesy::TransformElements pz, sk;
  if (roll == 1) {
    const geodesy::ElementPreset& preset = geodesy::kElementPresets[draw.Int(1, 2)];
    pz = geodesy::PzToWgsFromSevenTexts(preset.pzToWgs);
    sk = geodesy::Sk42ToPzFromTexts(preset.sk42ToPz);
  } else {
    pz = geodesy::PzToWgsFromSevenTexts(Views<7>(RandomElementTexts(draw)));
    sk = geodesy::Sk42ToPzFromTexts(Views<7>(RandomElementTexts(draw)));
  }
  const int which = draw.Int(0, 2);
  if (which != 1) inputs.emplace_back("pz_to_wgs", ElementDoubles(pz));
  if (which != 0) inputs.emplace_back("sk42_to_pz", ElementDoubles(sk));
  return inputs;
}

void AddElementCases(Draw& draw, golden::GoldenRunner& runner, std::vector<golden::GoldenCase>& cases) {
  const auto add = [&](const std::string& kind, const std::string& operation, const golden::NamedTexts& inputs) {
    cases.push_back({kind, operation, inputs, runner.Run(kind, operation, inputs)});
    return cases.back().outputs;
  };
  const auto with = [](golden::NamedTexts inputs, const golden::NamedTexts& more) {
    inputs.insert(inputs.end(), more.begin(), more.end());
    return inputs;
  };

  // The command line: each preset, each set given, both, and a preset with one
  // set given in place of its own.
  const std::vector<std::string> commands{"wgs-to-sk42 --zone auto", "sk42-to-wgs", "wgs-to-plane --zone 11",
                                          "plane-to-wgs --zone 11"};
  constexpr int kLinesPerCommand = 70;
  for (const std::string& command : commands) {
    const bool plane = command.starts_with("plane");
    for (int i = 0; i < kLinesPerCommand; ++i) {
      std::string arguments = command + " --keep-going";
      const int roll = draw.Int(0, 4);
      if (roll <= 1) arguments += " --elements " + std::string(geodesy::kElementPresets[draw.Int(0, 2)].name);
      if (roll == 2 || roll == 4) arguments += " --sk42-to-pz " + CommaJoined(RandomElementTexts(draw));
      if (roll == 3 || roll == 4 || (roll == 1 && draw.Chance(0.5))) {
        std::vector<std::string> pz = RandomElementTexts(draw);
        if (draw.Chance(0.3)) pz = {pz[0], pz[1], pz[2], pz[5], pz[6]};  // the dialog's five
        arguments += " --pz-to-wgs " + CommaJoined(pz);
      }
      const std::vector<std::string> fields = CliFields(draw, plane ? CliInput::SheetPlane : CliInput::Geodetic);
      add("cli", arguments, {{"line", Joined(fields, ',')}});
    }
  }
  for (const char* arguments :
       {"wgs-to-sk42 --zone 11 --elements gost-r-51794-2011", "wgs-to-sk42 --zone 11 --elements",
        "sk42-to-wgs --sk42-to-pz 1,2,3", "sk42-to-wgs --pz-to-wgs 1,2,3,4,5,6",
        "sk42-to-wgs --pz-to-wgs 1,2,3,4,x,6,7", "wgs-to-sk42 --zone 11 --sk42-to-pz 1,2,3,4,5,6,1e999",
        "wgs-to-sk42 --zone 11 --sk42-to-pz 1,2,,4,5,6,7", "sk42-to-wgs --elements gost-32453-2017 --pz-to-wgs 1e400,0,0,0,0"})
    add("cli", arguments, {{"line", "55.1,61.7,150"}});

  // Python's arrays and sheet rows with the same kinds of sets.
  constexpr int kPointsPerFunction = 100;
  for (const char* function : {"wgs84_to_sk42", "sk42_to_wgs84"})
    for (int i = 0; i < kPointsPerFunction; ++i)
      add("array", function,
          with({{"b", DoubleText(draw.Uniform(-90, 90))}, {"l", DoubleText(draw.Uniform(-180, 360))},
                {"h", DoubleText(draw.Uniform(-500, 9000))}},
               PythonElements(draw)));
  for (int i = 0; i < kPointsPerFunction; ++i) {
    const double longitude = draw.Uniform(-180, 180);
    const double axial = std::floor(longitude / 6) * 6 + 3 + (draw.Chance(0.2) ? draw.Uniform(-20, 20) : 0);
    golden::NamedTexts wgs{{"b", Shortest(draw.Uniform(-89, 89), draw.Int(4, 17))},
                           {"l", Shortest(longitude, draw.Int(4, 17))},
                           {"h", HeightText(draw)},
                           {"axial", DoubleText(axial)}};
    if (draw.Chance(0.1)) Replace(wgs, draw.Pick(std::vector<std::string>{"b", "l", "h"}), draw.Pick(kBadTexts));
    const golden::NamedTexts elements = PythonElements(draw);
    const golden::NamedTexts written = add("sheet_rows", "sheet_rows_wgs_to_sk42", with(wgs, elements));
    // Half the plane rows go back from a WGS-84 row's X and Y, with its elements.
    golden::NamedTexts plane{{"axial", DoubleText(axial)}};
    if (written.size() == 5 && draw.Chance(0.5)) {
      plane.insert(plane.end(), {{"x", written[3].second}, {"y", written[4].second}, {"h", written[2].second}});
      add("sheet_rows", "sheet_rows_plane_to_wgs", with(plane, elements));
    } else {
      const double x = draw.Chance(0.7) ? draw.Uniform(3.5e6, 8.9e6) : draw.Uniform(-9.9e6, 9.9e6);
      const double y = 500000 + draw.Uniform(-3.5e5, 3.5e5);
      plane.insert(plane.end(), {{"x", Fixed(x, draw.Int(0, 4))}, {"y", Fixed(y, draw.Int(0, 4))},
                                 {"h", HeightText(draw)}});
      add("sheet_rows", "sheet_rows_plane_to_wgs", with(plane, PythonElements(draw)));
    }
  }
}

void WriteHeader(const std::string& command, const std::string& commit, std::size_t caseCount) {
  std::cout << "# Golden texts: inputs and the exact texts the program writes for them.\n"
               "# Generated by tests/golden/GenerateGoldenTexts.cpp, seeds "
            << kSeed << ", " << kPathsSeed << " and " << kElementsSeed
            << ", with\n"
               "#   "
            << command
            << "\n"
               "# on the code of commit "
            << commit
            << ". Do not regenerate to make a test pass: a\n"
               "# difference is a changed digit.\n"
               "#\n"
               "# Line: kind, operation, inputs as name=text, \"=>\", outputs as name=text,\n"
               "# tab-separated; in texts \\\\ \\t \\n are backslash, tab, line break, and \\s is\n"
               "# a space at either end of a text.\n"
               "# window: a handler of the main window, run from the windows' initial texts\n"
               "#   with the named fields typed; outputs are every field it writes, any other\n"
               "#   field that changed, and the error box's text.\n"
               "# row: a sheet row conversion; inputs are cells by column (1-8), the axial\n"
               "#   meridian's text and the dialog's element fields; outputs are the cells\n"
               "#   written, in order, and the error.\n"
               "# number: FormatGeneral, FormatFixed and ParseNumber; values are exact\n"
               "#   hexadecimal extended values.\n"
               "# cli: perevod-cli's arguments and one line of a file; outputs are the line\n"
               "#   it writes and its message, or the usage error.\n"
               "# array: a function of Python's perevod over one element, with the standard's\n"
               "#   elements or pz_to_wgs and sk42_to_pz given as seven doubles each; values\n"
               "#   are exact hexadecimal doubles.\n"
               "# sheet_rows: Python's sheet_rows_* over one row of cell texts, the axial\n"
               "#   meridian an exact double, elements as for array; outputs are the texts\n"
               "#   by the column they stand for, or the error.\n"
               "# "
            << caseCount << " cases.\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string commit;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--commit") commit = argv[i + 1];
  if (commit.empty()) {
    std::cerr << "usage: " << argv[0] << " --commit COMMIT > tests/golden/golden-texts.tsv\n"
              << "  COMMIT is that of the code it runs, for the table's header\n";
    return 2;
  }
  std::string command = argv[0];
  for (int i = 1; i < argc; ++i) command += std::string(" ") + argv[i];
#if !PEREVOD_GOLDEN_ARRAYS
  std::cerr << argv[0] << ": built without the Python part, so without the array cases\n";
  return 2;
#endif
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  // Qt took the environment's radix character; the table's numbers have '.'.
  std::setlocale(LC_NUMERIC, "C");
  Draw draw(kSeed);
  golden::GoldenRunner runner;
  std::vector<golden::GoldenCase> cases;
  AddWindowCases(draw, runner, cases);
  AddRowCases(draw, runner, cases);
  AddNumberCases(draw, runner, cases);
  // The paths added later draw from a sequence of their own, so that the cases
  // above stay as they were.
  Draw paths(kPathsSeed);
  AddEdgeCases(runner, cases);
  AddCliCases(paths, runner, cases);
  AddArrayCases(paths, runner, cases);
  Draw elements(kElementsSeed);
  AddElementCases(elements, runner, cases);
  WriteHeader(command, commit, cases.size());
  for (const golden::GoldenCase& c : cases) std::cout << golden::FormatCaseLine(c) << '\n';
  return std::cout ? 0 : 1;
}
