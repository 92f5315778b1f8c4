/*
 * Runs one golden case, given as a kind, an operation and named input texts, and returns named
 * output texts for comparison. Run clears the floating-point flags and dispatches on the kind to a
 * window, row, number text, command line or, when built in, array runner. Failures that belong to
 * the behaviour under test come back as outputs such as "error", "usage" or "message", while an
 * unknown kind, operation or field name throws std::invalid_argument. Window cases share one
 * lazily built set of windows whose starting texts are kept, so that each case begins from the
 * same field contents. RunWindowCommandAlone reaches the same commands by calling the conversions
 * directly, without a click.
 */
#include "tests/golden/GoldenRunner.h"

#include <algorithm>
#include <array>
#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/Directions.h"
#include "cli/LineConverter.h"
#include "cli/Options.h"
#include "geodesy/DatumChain.h"
#include "geodesy/Faults.h"
#include "geodesy/NumberText.h"
#include "platform/ErrorBox.h"
#include "sheet/DelimitedText.h"
#include "sheet/PointConversions.h"
#include "sheet/Row.h"
#include "sheet/RowConversions.h"
#include "sheet/SheetColumn.h"
#include "tests/support/InMemoryRow.h"
#include "tests/ui/Windows.h"
#if PEREVOD_GOLDEN_ARRAYS
#include "python/ArrayConversions.h"
#include "tests/support/CliArguments.h"
#endif

namespace golden {

namespace {

// Every case runs as the first command of a fresh process would.
void ClearFloatingPointFlags() { std::feclearexcept(FE_ALL_EXCEPT); }

// ---- Windows: inputs and outputs are the texts of fields named as the controls.

// Main window fields, then the dialog's: the order outputs are listed in.
const std::vector<std::string>& FieldOrder() {
  // Built once, on the first call, and shared afterwards, so iterators from separate calls belong
  // to the same vector and may be compared.
  static const std::vector<std::string> order = [] {
    std::vector<std::string> names;
    for (int i = 1; i <= 18; ++i) names.push_back("Edit" + std::to_string(i));
    for (int i = 1; i <= 12; ++i) names.push_back("LabeledEdit" + std::to_string(i));
    return names;
  }();
  return order;
}

// The order of writes matters: RunWindowCommandAlone pairs its results with these names by index.
// Button1Click, for instance, lists three fields for the first angle, three for the second and
// then one for the height.
struct WindowHandler {
  std::string button;
  std::vector<std::string> writes;  // the fields a successful run writes
};

// The returned reference points into a static map, so callers may keep it. A name not in the map
// throws before any window is built or touched.
const WindowHandler& HandlerNamed(const std::string& handler) {
  static const std::map<std::string, WindowHandler> handlers{
      {"Button1Click", {"Button1", {"Edit8", "Edit9", "Edit10", "Edit11", "Edit12", "Edit13", "Edit14"}}},
      {"Button2Click", {"Button2", {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7"}}},
      {"Button3Click", {"Button3", {"Edit15", "Edit16"}}},
      {"Button4Click", {"Button4", {"Edit8", "Edit9", "Edit10", "Edit11", "Edit12", "Edit13"}}},
      {"Button5Click", {"Button5", {"Edit18"}}},
  };
  const auto found = handlers.find(handler);
  if (found == handlers.end()) throw std::invalid_argument("unknown window handler " + handler);
  return found->second;
}

// ---- Rows: cells by column number, the axial meridian and the element texts
// as the windows hold them.

// Parses its texts at every call, as the dialog does.
class TextElementSource : public geodesy::ElementSource {
 public:
  // Holds the texts of LabeledEdit1 to LabeledEdit5, at index field - 1.
  std::array<std::string, 5> pzToWgs;
  // Holds the texts of LabeledEdit6 to LabeledEdit12, at index field - 6.
  std::array<std::string, 7> sk42ToPz;

  // Starts from the default texts, so a case needs to name only the elements it changes.
  TextElementSource() {
    std::copy(geodesy::DefaultPzToWgsTexts.begin(), geodesy::DefaultPzToWgsTexts.end(), pzToWgs.begin());
    std::copy(geodesy::DefaultSk42ToPzTexts.begin(), geodesy::DefaultSk42ToPzTexts.end(), sk42ToPz.begin());
  }
  geodesy::TransformElements PzToWgsElements() override { return geodesy::PzToWgsFromTexts(Views(pzToWgs)); }
  geodesy::TransformElements Sk42ToPzElements() override {
    return geodesy::Sk42ToPzFromTexts(Views(sk42ToPz));
  }

 private:
  // The views borrow the strings held in this object, so they must be used before those texts are
  // changed; the callers above pass them straight to the parser.
  template <std::size_t N>
  static std::array<std::string_view, N> Views(const std::array<std::string, N>& texts) {
    std::array<std::string_view, N> views;
    std::copy(texts.begin(), texts.end(), views.begin());
    return views;
  }
};

class TableRowSettings : public sheet::RowSettings {
 public:
  // Applies when the case gives no "axial" input.
  std::string axialMeridian = "63";
  TextElementSource elements;

  // Parsed on request rather than when the input is set, so a text that cannot be parsed fails
  // inside the conversion, as part of the tested behaviour, and not while the case is being set
  // up.
  long double AxialMeridian() override { return geodesy::ParseNumber(axialMeridian); }
  geodesy::ElementSource& Elements() override { return elements; }
};

// Sorts an input by its name: "axial", an element field, or else a column number. A name given
// twice keeps its last text.
void SetRowInput(InMemoryRow& row, TableRowSettings& settings, const std::string& name, const std::string& text) {
  if (name == "axial") {
    settings.axialMeridian = text;
  } else if (name.starts_with("LabeledEdit")) {
    // The prefix is 11 characters long, so "LabeledEdit7" gives 7, which lands in sk42ToPz[1].
    const int field = std::stoi(name.substr(11));
    if (field >= 1 && field <= 5) settings.elements.pzToWgs[field - 1] = text;
    else if (field >= 6 && field <= 12) settings.elements.sk42ToPz[field - 6] = text;
    else throw std::invalid_argument("unknown element field " + name);
  } else {
    // A name that does not start with a number makes std::stoi throw, so it also ends the case as
    // a bad input.
    const int column = std::stoi(name);
    if (column < sheet::kFirstSheetColumn || column > sheet::kLastSheetColumn) throw std::invalid_argument("unknown column " + name);
    row.cells[column] = text;
  }
}

NamedTexts RunRow(const std::string& conversion, const NamedTexts& inputs) {
  // The conversion is chosen before any input is read, so an unknown name is reported first.
  void (*convert)(sheet::Row&, sheet::RowSettings&) = nullptr;
  if (conversion == "WgsToSk42Row") convert = sheet::ConvertWgsToSk42Row;
  else if (conversion == "PlaneToWgsRow") convert = sheet::ConvertPlaneToWgsRow;
  else throw std::invalid_argument("unknown row conversion " + conversion);

  InMemoryRow row;
  TableRowSettings settings;
  for (const auto& [name, text] : inputs) SetRowInput(row, settings, name, text);
  // The error is held back instead of returned at once, so that cells written before the failure
  // are still listed, with "error" as the last entry.
  std::optional<std::string> error;
  try {
    convert(row, settings);
  } catch (const std::exception& e) {
    error = e.what();
  }
  NamedTexts written;
  for (const auto& [column, text] : row.writes) written.emplace_back(std::to_string(column), text);
  if (error) written.emplace_back("error", *error);
  return written;
}

// ---- Number text: values as exact hexadecimal text.

const std::string& Input(const NamedTexts& inputs, const std::string& name) {
  // The first match wins if a name is repeated. The result refers into inputs and lives only as
  // long as they do.
  for (const auto& [n, text] : inputs)
    if (n == name) return text;
  throw std::invalid_argument("missing input " + name);
}

// Only geodesy::Error becomes an output here; a missing input or an unknown operation leaves as an
// exception, since it means the case itself is wrong.
NamedTexts RunFormat(const std::string& operation, const NamedTexts& inputs) {
  try {
    if (operation == "FormatGeneral")
      return {{"text", geodesy::FormatGeneral(ReadExactText(Input(inputs, "value")))}};
    if (operation == "FormatFixed")
      return {{"text", geodesy::FormatFixed(ReadExactText(Input(inputs, "value")),
                                            std::stoi(Input(inputs, "precision")),
                                            std::stoi(Input(inputs, "decimals")))}};
    // The parsed value is returned as exact text, so a comparison sees differences that rounding
    // to decimal would hide.
    if (operation == "ParseNumber") return {{"value", ExactText(geodesy::ParseNumber(Input(inputs, "text")))}};
  } catch (const geodesy::Error& e) {
    return {{"error", e.what()}};
  }
  throw std::invalid_argument("unknown number text operation " + operation);
}

// ---- The command line: one input line through the conversion the arguments
// choose, as perevod-cli converts the first line of a file.

NamedTexts RunCli(const std::string& arguments, const NamedTexts& inputs) {
  cli::BatchOptions options;
  try {
    // Arguments that are refused are a valid outcome of a case, so the message is returned under
    // "usage" and the input line is not even looked up.
    options = test_support::ParseCliArguments(arguments);
  } catch (const cli::UsageError& e) {
    return {{"usage", e.what()}};
  }
  const std::string& line = Input(inputs, "line");
  // An explicit delimiter takes precedence; otherwise it is guessed from this one line.
  const cli::LineFormat format{options.delimiter.value_or(sheet::GuessDelimiter(line)),
                               options.decimalComma, options.header ? 0u : 1u};
  std::vector<std::string_view> fields;
  // The line is split here just to count its fields for the layout; the converter is given the
  // whole line again.
  sheet::SplitFields(line, format.delimiter, fields);
  sheet::ColumnLayout layout;
  try {
    layout = cli::ResolveLayout(options.conversion, options.direction, nullptr, fields.size());
  } catch (const cli::LayoutError& e) {
    return {{"message", e.what()}};
  }
  cli::LineConverter converter(options.conversion, cli::ChoicesOf(options.direction, std::move(layout)),
                               options.settings, format, options.keepGoing);
  std::string output;
  std::string messages;
  converter.Convert(line, 1, output, messages);
  NamedTexts outputs;
  // An empty text gives no entry at all. Otherwise the last character is cut off, so an output of
  // 20 characters is listed with 19.
  if (!output.empty()) outputs.emplace_back("line", output.substr(0, output.size() - 1));
  if (!messages.empty()) outputs.emplace_back("message", messages.substr(0, messages.size() - 1));
  return outputs;
}

#if PEREVOD_GOLDEN_ARRAYS
// ---- Python's array functions on one element: doubles in and out as exact
// hexadecimal text ("%a"), with the standard's element sets.

double ReadDouble(const NamedTexts& inputs, const std::string& name) {
  const std::string& text = Input(inputs, name);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it cannot use, so "1.5x" leaves end on 'x' and is refused.
  // Empty text needs its own test, because there end already points at the terminator.
  if (text.empty() || *end != '\0') throw std::invalid_argument("not an exact double: " + text);
  return v;
}

std::string DoubleText(double v) {
  // The longest "%a" text of a finite double takes about 24 characters, so 64 leaves ample room.
  char text[64];
  std::snprintf(text, sizeof text, "%a", v);
  return text;
}

// Three shapes are handled: b, l, h to b, l, h for the two datum functions, b, l to x, y for
// sk42_to_plane, and x, y to b, l for plane_to_sk42. The reads and writes lists carry the shape
// through the rest of the function.
NamedTexts RunArray(const std::string& function, const NamedTexts& inputs) {
  const bool geodetic = function == "wgs84_to_sk42" || function == "sk42_to_wgs84";
  const bool toPlane = function == "sk42_to_plane";
  if (!geodetic && !toPlane && function != "plane_to_sk42")
    throw std::invalid_argument("unknown array function " + function);
  using Names = std::vector<std::string>;
  const Names reads = geodetic ? Names{"b", "l", "h"} : toPlane ? Names{"b", "l"} : Names{"x", "y"};
  const Names writes = geodetic ? reads : toPlane ? Names{"x", "y"} : Names{"b", "l"};
  double in[3] = {};
  for (std::size_t i = 0; i < reads.size(); ++i) in[i] = ReadDouble(inputs, reads[i]);
  const auto column = [&](int i) { return pyperevod::Column{&in[i], true}; };
  // Left unset on purpose of the call: entries are read only after a run without a fault, and only
  // as many as writes names.
  double results[3];
  // The third output pointer is null for the plane functions, which produce two values.
  const pyperevod::Outputs out{1, &results[0], &results[1], geodetic ? &results[2] : nullptr, nullptr};
  const pyperevod::ElementSets sets{geodesy::PzToWgsFromTexts(geodesy::DefaultPzToWgsTexts),
                                    geodesy::Sk42ToPzFromTexts(geodesy::DefaultSk42ToPzTexts)};
  std::optional<pyperevod::ElementFault> fault;
  if (function == "wgs84_to_sk42") {
    fault = pyperevod::WgsToSk42(column(0), column(1), column(2), sets, out, 1);
  } else if (function == "sk42_to_wgs84") {
    fault = pyperevod::Sk42ToWgs(column(0), column(1), column(2), sets, out, 1);
  } else {
    // Read only on this branch, so the datum functions need no "axial" input.
    const long double axialMeridian = ReadDouble(inputs, "axial");
    fault = toPlane ? pyperevod::Sk42ToPlane(column(0), column(1), axialMeridian, out, 1)
                    : pyperevod::PlaneToSk42(column(0), column(1), axialMeridian, out, 1);
  }
  // A fault yields the message alone, because the results may not have been filled in.
  if (fault) return {{"error", fault->message}};
  NamedTexts outputs;
  for (std::size_t i = 0; i < writes.size(); ++i) outputs.emplace_back(writes[i], DoubleText(results[i]));
  return outputs;
}
#endif

}  // namespace

GoldenRunner::GoldenRunner() = default;
// Defined here, where tests/ui/Windows.h is included, because destroying the object that windows_
// owns needs its complete type.
GoldenRunner::~GoldenRunner() = default;

// An "array" case in a build without PEREVOD_GOLDEN_ARRAYS falls through to the exception for an
// unknown kind.
NamedTexts GoldenRunner::Run(const std::string& kind, const std::string& operation, const NamedTexts& inputs) {
  ClearFloatingPointFlags();
  if (kind == "window") return RunWindow(operation, inputs);
  if (kind == "row") return RunRow(operation, inputs);
  if (kind == "number") return RunFormat(operation, inputs);
  if (kind == "cli") return RunCli(operation, inputs);
#if PEREVOD_GOLDEN_ARRAYS
  if (kind == "array") return RunArray(operation, inputs);
#endif
  throw std::invalid_argument("unknown kind " + kind);
}

// Builds the windows on first use, so other kinds of case never create them. The texts must be
// recorded now, before anything is typed, since RunWindow restores them and RunWindowCommandAlone
// starts from them.
void GoldenRunner::MakeWindows() {
  if (windows_) return;
  windows_ = std::make_unique<Windows>();
  for (const std::string& name : FieldOrder()) initialTexts_.emplace_back(name, windows_->Text(name));
}

// Rebuilds the command's inputs from a map of field texts and calls the sheet conversion itself.
// The windows serve only as the source of the starting texts, and none of their fields is changed.
NamedTexts GoldenRunner::RunWindowCommandAlone(const std::string& handler, const NamedTexts& typed) {
  const WindowHandler& command = HandlerNamed(handler);
  MakeWindows();
  // This path does not go through Run, so it clears the flags itself, and does so after the
  // windows are built so that nothing raised there reaches the conversion.
  ClearFloatingPointFlags();
  std::map<std::string, std::string> fields(initialTexts_.begin(), initialTexts_.end());
  for (const auto& [name, text] : typed) {
    // Checked first because indexing the map with an unknown name would quietly add it.
    if (!fields.contains(name)) throw std::invalid_argument("unknown field " + name);
    fields[name] = text;
  }
  TextElementSource elements;
  for (int i = 0; i < 5; ++i) elements.pzToWgs[i] = fields["LabeledEdit" + std::to_string(i + 1)];
  for (int i = 0; i < 7; ++i) elements.sk42ToPz[i] = fields["LabeledEdit" + std::to_string(i + 6)];
  // Takes three fields in a row: dms(8) reads Edit8, Edit9 and Edit10 as degrees, minutes and
  // seconds.
  const auto dms = [&](int first) {
    return sheet::DmsTexts{fields["Edit" + std::to_string(first)], fields["Edit" + std::to_string(first + 1)],
                           fields["Edit" + std::to_string(first + 2)]};
  };
  // Takes seven fields in a row: point(8) reads its angles from Edit8 to Edit10 and Edit11 to
  // Edit13, and its height from Edit14.
  const auto point = [&](int first) {
    return sheet::GeodeticPointTexts{dms(first), dms(first + 3), fields["Edit" + std::to_string(first + 6)]};
  };
  const auto flat = [](std::initializer_list<sheet::DmsTexts> angles) {
    std::vector<std::string> texts;
    for (const sheet::DmsTexts& a : angles) texts.insert(texts.end(), {a.degrees, a.minutes, a.seconds});
    return texts;
  };

  std::vector<std::string> written;
  try {
    if (handler == "Button1Click" || handler == "Button2Click") {
      const sheet::GeodeticPointTexts result =
          handler == "Button1Click" ? sheet::ConvertWgsPointToSk42(point(1), elements)
                                    : sheet::ConvertSk42PointToWgs(point(8), elements);
      written = flat({result.latitude, result.longitude});
      written.push_back(result.heightMetres);
    } else if (handler == "Button3Click") {
      const sheet::PlanePointTexts plane = sheet::ConvertSk42PointToPlane({dms(8), dms(11)}, fields["Edit17"]);
      written = {plane.northingMetres, plane.eastingMetres};
    } else if (handler == "Button4Click") {
      const sheet::LatLonTexts sk42 =
          sheet::ConvertPlanePointToSk42({fields["Edit15"], fields["Edit16"]}, fields["Edit17"]);
      written = flat({sk42.latitude, sk42.longitude});
    } else {
      // HandlerNamed has already refused unknown names, so only Button5Click gets here.
      written = {sheet::HeightChangePz90ToSk42(point(1))};
    }
  } catch (const std::exception& e) {
    // The message passes through ErrorBoxText so that it has the form used for the error box. No
    // fields are listed beside it.
    return {{"error", platform::ErrorBoxText(QString::fromStdString(e.what())).toStdString()}};
  }
  NamedTexts outputs;
  // Needs command.writes to be at least as long as written. Button4Click, for example, gives two
  // angles of three texts each, matching its six fields.
  for (std::size_t i = 0; i < written.size(); ++i) outputs.emplace_back(command.writes[i], written[i]);
  return outputs;
}

NamedTexts GoldenRunner::RunWindow(const std::string& handler, const NamedTexts& typed) {
  const WindowHandler& command = HandlerNamed(handler);
  MakeWindows();
  Windows& w = *windows_;
  // The windows keep their contents between cases, so the starting texts are typed back before
  // this case's own inputs go in.
  for (const auto& [name, text] : initialTexts_) w.Type(name, text);
  for (const auto& [name, text] : typed) {
    if (std::find(FieldOrder().begin(), FieldOrder().end(), name) == FieldOrder().end())
      throw std::invalid_argument("unknown field " + name);
    w.Type(name, text);
  }
  std::map<std::string, std::string> before;
  // Taken after typing, so that the inputs themselves do not count as changes made by the command.
  for (const std::string& name : FieldOrder()) before[name] = w.Text(name);
  // Cleared just before the click, so errors left from earlier cases or from typing are not blamed
  // on this command.
  w.errors.texts.clear();

  w.Click(command.button);

  // Every field the command writes when it succeeds, and any other field whose text changed.
  const bool failed = !w.errors.texts.empty();
  NamedTexts outputs;
  for (const std::string& name : FieldOrder()) {
    const std::string text = w.Text(name);
    const bool written = !failed && std::find(command.writes.begin(), command.writes.end(), name) !=
                                        command.writes.end();
    // A written field is listed even if its text stayed the same: Button5Click reports Edit18 when
    // the new result equals the old text. After a failure, only fields that really changed are
    // listed, followed by the errors.
    if (written || text != before[name]) outputs.emplace_back(name, text);
  }
  for (const std::string& error : w.errors.texts) outputs.emplace_back("error", error);
  return outputs;
}

}  // namespace golden
