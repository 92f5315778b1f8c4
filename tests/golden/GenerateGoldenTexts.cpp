// Writes the golden table: inputs drawn with a fixed seed from all over the
// world and from the edges of number text, run through the program, and the
// texts it wrote. Run once on code whose texts were checked; the table is then
// the reference, and this program is kept to show how it was made.
//
//   build/tests/golden/generate_golden_texts > tests/golden/golden-texts.tsv
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <QApplication>

#include "tests/golden/GoldenRunner.h"
#include "tests/golden/GoldenTable.h"

namespace {

constexpr std::uint64_t kSeed = 20261224;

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
    // A latitude beyond the extended range in "В прямоуг" is left out: which
    // fault it reports is being corrected.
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

void WriteHeader(std::size_t caseCount) {
  std::cout << "# Golden texts: inputs and the exact texts the program writes for them.\n"
               "# Generated by tests/golden/GenerateGoldenTexts.cpp, seed "
            << kSeed
            << ", with\n"
               "#   QT_QPA_PLATFORM=offscreen build/tests/golden/generate_golden_texts"
               " > tests/golden/golden-texts.tsv\n"
               "# from the code of commit b155212, whose texts had been checked\n"
               "# independently. Do not regenerate to make a test pass: a difference is a\n"
               "# changed digit.\n"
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
               "# "
            << caseCount << " cases.\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  Draw draw(kSeed);
  golden::GoldenRunner runner;
  std::vector<golden::GoldenCase> cases;
  AddWindowCases(draw, runner, cases);
  AddRowCases(draw, runner, cases);
  AddNumberCases(draw, runner, cases);
  WriteHeader(cases.size());
  for (const golden::GoldenCase& c : cases) std::cout << golden::FormatCaseLine(c) << '\n';
  return std::cout ? 0 : 1;
}
