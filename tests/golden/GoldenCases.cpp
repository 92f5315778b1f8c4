/*
 * Runs one golden case: it takes an operation and named input texts, calls the program's own
 * conversion and gives back named output texts. RunCase clears the floating-point flags and
 * chooses a runner by kind; the runner looks its inputs up by name and lists its results in a
 * fixed order, since the table is compared by exact text and order. A failure the conversion
 * reports becomes an output of its own (error, usage or message), while an unknown kind or
 * operation throws std::invalid_argument. The array and sheet row kinds exist only when
 * PEREVOD_GOLDEN_ARRAYS is set.
 */
#include "tests/golden/GoldenCases.h"

#include <algorithm>
#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/Directions.h"
#include "cli/LineConverter.h"
#include "cli/Options.h"
#include "geodesy/Faults.h"
#include "geodesy/NumberText.h"
#include "sheet/DelimitedText.h"
#include "sheet/Row.h"
#include "sheet/RowConversions.h"
#include "sheet/SheetColumn.h"
#include "tests/support/CliArguments.h"
#include "tests/support/InMemoryRow.h"
#if PEREVOD_GOLDEN_ARRAYS
#include "python/ArrayConversions.h"
#include "python/SheetRows.h"
#endif

namespace golden {

namespace {

// ---- Rows: cells by column number, the axial meridian and the element texts
// as the windows hold them.

class TableRowSettings : public sheet::RowSettings {
 public:
  // Holds when a case gives no "axial" input. It stays a text so that a case can also give one
  // that is no number.
  std::string axialMeridian = "63";
  TextElementSource elements;

  // Parsing waits until the conversion asks, so an exception from a bad text rises inside RunRow's
  // try block and not while the inputs are being set.
  long double AxialMeridian() override { return geodesy::ParseNumber(axialMeridian); }
  geodesy::ElementSource& Elements() override { return elements; }
};

void SetRowInput(InMemoryRow& row, TableRowSettings& settings, const std::string& name, const std::string& text) {
  if (name == "axial") {
    settings.axialMeridian = text;
  } else if (name.starts_with("LabeledEdit")) {
    // "LabeledEdit" has 11 letters, so the rest is the field number.
    const int field = std::stoi(name.substr(11));
    // Fields 1 to 5 fill the five PZ to WGS texts and 6 to 12 the seven SK-42 to PZ texts:
    // LabeledEdit7 goes to sk42ToPz[1].
    if (field >= 1 && field <= 5) settings.elements.pzToWgs[field - 1] = text;
    else if (field >= 6 && field <= 12) settings.elements.sk42ToPz[field - 6] = text;
    else throw std::invalid_argument("unknown element field " + name);
  } else {
    // A name that does not begin with a number makes std::stoi throw std::invalid_argument too, so
    // it is refused like an unknown column.
    const int column = std::stoi(name);
    if (column < sheet::kFirstSheetColumn || column > sheet::kLastSheetColumn) throw std::invalid_argument("unknown column " + name);
    row.cells[column] = text;
  }
}

// The conversion is chosen before any input is set, so an unknown name is refused first. Input
// errors are thrown outside the try block and end the case; only what the conversion itself throws
// becomes an output.
NamedTexts RunRow(const std::string& conversion, const NamedTexts& inputs) {
  void (*convert)(sheet::Row&, sheet::RowSettings&) = nullptr;
  if (conversion == "WgsToSk42Row") convert = sheet::ConvertWgsToSk42Row;
  else if (conversion == "PlaneToWgsRow") convert = sheet::ConvertPlaneToWgsRow;
  else throw std::invalid_argument("unknown row conversion " + conversion);

  InMemoryRow row;
  TableRowSettings settings;
  for (const auto& [name, text] : inputs) SetRowInput(row, settings, name, text);
  // Kept aside instead of returned at once, so that cells written before the failure are still
  // listed, with the error after them.
  std::optional<std::string> error;
  try {
    convert(row, settings);
  } catch (const std::exception& e) {
    error = e.what();
  }
  NamedTexts written;
  // Taken from the writes and not from row.cells, which also hold the inputs.
  for (const auto& [column, text] : row.writes) written.emplace_back(std::to_string(column), text);
  if (error) written.emplace_back("error", *error);
  return written;
}

// ---- Number text: values as exact hexadecimal text.

const std::string& Input(const NamedTexts& inputs, const std::string& name) {
  // The first pair of that name wins. A missing name throws, while an empty text is a proper input
  // and is returned as it is. The reference points into inputs and lives no longer than they do.
  for (const auto& [n, text] : inputs)
    if (n == name) return text;
  throw std::invalid_argument("missing input " + name);
}

NamedTexts RunFormat(const std::string& operation, const NamedTexts& inputs) {
  // Only geodesy::Error counts as a result of the case. A missing input, or a value or precision
  // that cannot be read, throws std::invalid_argument past this handler.
  try {
    if (operation == "FormatGeneral")
      return {{"text", geodesy::FormatGeneral(ReadExactText(Input(inputs, "value")))}};
    if (operation == "FormatFixed")
      return {{"text", geodesy::FormatFixed(ReadExactText(Input(inputs, "value")),
                                            std::stoi(Input(inputs, "precision")),
                                            std::stoi(Input(inputs, "decimals")))}};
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
    // A usage error ends the case before "line" is looked up, so such a case needs no line input.
    options = test_support::ParseCliArguments(arguments);
  } catch (const cli::UsageError& e) {
    return {{"usage", e.what()}};
  }
  const std::string& line = Input(inputs, "line");
  // A delimiter given in the arguments wins over the one guessed from the line.
  const cli::LineFormat format{options.delimiter.value_or(sheet::GuessDelimiter(line)),
                               options.decimalComma, options.header ? 0u : 1u};
  std::vector<std::string_view> fields;
  sheet::SplitFields(line, format.delimiter, fields);
  sheet::ColumnLayout layout;
  try {
    // The fields were split only to be counted for the layout; the converter below gets the whole
    // line.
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
  // An empty output or message is not listed at all. Otherwise the last character is cut off, so a
  // line "1;2" that ends in a line break is listed as "1;2".
  if (!output.empty()) outputs.emplace_back("line", output.substr(0, output.size() - 1));
  if (!messages.empty()) outputs.emplace_back("message", messages.substr(0, messages.size() - 1));
  return outputs;
}

#if PEREVOD_GOLDEN_ARRAYS
// ---- Python's functions on one element: doubles in and out as exact
// hexadecimal text ("%a"), texts as they are; the standard's element sets
// unless "pz_to_wgs" and "sk42_to_pz" give seven exact doubles each (dX, dY,
// dZ, wx, wy, wz, m, separated by ","), as Python hands them on.

double ExactDouble(const std::string& text) {
  // The whole text must be a number: end has to reach the closing zero. Empty text needs its own
  // test, because strtod_l then leaves end at the start, which is already that zero.
  char* end = nullptr;
  const double v = strtod_l(text.c_str(), &end, CNumbers());
  if (text.empty() || *end != '\0') throw std::invalid_argument("not an exact double: " + text);
  return v;
}

double ReadDouble(const NamedTexts& inputs, const std::string& name) { return ExactDouble(Input(inputs, name)); }

std::string DoubleText(double v) {
  char text[64];
  // snprintf takes its decimal point from the thread's locale. In the C locale 1.5 gives
  // "0x1.8p+0"; a locale with a decimal comma would put the comma there. The previous locale is
  // put back for the code that follows.
  const locale_t previous = uselocale(CNumbers());
  std::snprintf(text, sizeof text, "%a", v);
  uselocale(previous);
  return text;
}

// Unlike Input, takes a missing name as normal and returns null; otherwise the pointer is into
// inputs.
const std::string* Optional(const NamedTexts& inputs, const std::string& name) {
  for (const auto& [n, text] : inputs)
    if (n == name) return &text;
  return nullptr;
}

geodesy::TransformElements ElementsFromDoubles(const std::string& texts) {
  std::vector<double> v;
  // The test is <= so that a comma at the end still yields a last, empty text, which ExactDouble
  // refuses. For "1,2" start goes 0, 2, 4 and the loop ends after two values.
  for (std::size_t start = 0; start <= texts.size();) {
    const std::size_t end = std::min(texts.find(',', start), texts.size());
    v.push_back(ExactDouble(texts.substr(start, end - start)));
    start = end + 1;
  }
  if (v.size() != 7) throw std::invalid_argument("not seven elements: " + texts);
  return {v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
}

pyperevod::ElementSets SetsOf(const NamedTexts& inputs) {
  // The standard sets come first and each input replaces its own set whole, so a case may give
  // one, both or neither.
  pyperevod::ElementSets sets{geodesy::PzToWgsFromTexts(geodesy::DefaultPzToWgsTexts),
                              geodesy::Sk42ToPzFromTexts(geodesy::DefaultSk42ToPzTexts)};
  if (const std::string* pz = Optional(inputs, "pz_to_wgs")) sets.pzToWgs = ElementsFromDoubles(*pz);
  if (const std::string* sk = Optional(inputs, "sk42_to_pz")) sets.sk42ToPz = ElementsFromDoubles(*sk);
  return sets;
}

NamedTexts RunArray(const std::string& function, const NamedTexts& inputs) {
  // These two flags settle the rest: which inputs are read, which outputs are named and how many
  // results are used. With both false the function is plane_to_sk42.
  const bool geodetic = function == "wgs84_to_sk42" || function == "sk42_to_wgs84";
  const bool toPlane = function == "sk42_to_plane";
  if (!geodetic && !toPlane && function != "plane_to_sk42")
    throw std::invalid_argument("unknown array function " + function);
  using Names = std::vector<std::string>;
  const Names reads = geodetic ? Names{"b", "l", "h"} : toPlane ? Names{"b", "l"} : Names{"x", "y"};
  const Names writes = geodetic ? reads : toPlane ? Names{"x", "y"} : Names{"b", "l"};
  double in[3] = {};
  for (std::size_t i = 0; i < reads.size(); ++i) in[i] = ReadDouble(inputs, reads[i]);
  // The column points into in, so in must outlive the call below.
  const auto column = [&](int i) { return pyperevod::Column{&in[i], true}; };
  double results[3];
  // Only the geodetic functions give a third result; the others get a null pointer there. The
  // results start unset and are read only when no fault came back, and then only as many as writes
  // names.
  const pyperevod::Outputs out{1, &results[0], &results[1], geodetic ? &results[2] : nullptr, nullptr};
  const pyperevod::ElementSets sets = SetsOf(inputs);
  std::optional<pyperevod::ElementFault> fault;
  if (function == "wgs84_to_sk42") {
    fault = pyperevod::WgsToSk42(column(0), column(1), column(2), sets, out, 1);
  } else if (function == "sk42_to_wgs84") {
    fault = pyperevod::Sk42ToWgs(column(0), column(1), column(2), sets, out, 1);
  } else {
    // Read only here, so the geodetic functions need no "axial" input.
    const long double axialMeridian = ReadDouble(inputs, "axial");
    fault = toPlane ? pyperevod::Sk42ToPlane(column(0), column(1), axialMeridian, out, 1)
                    : pyperevod::PlaneToSk42(column(0), column(1), axialMeridian, out, 1);
  }
  if (fault) return {{"error", fault->message}};
  NamedTexts outputs;
  for (std::size_t i = 0; i < writes.size(); ++i) outputs.emplace_back(writes[i], DoubleText(results[i]));
  return outputs;
}

// Python's sheet rows of one row: the cells as texts, the axial meridian as an
// exact double; outputs are the texts by the column they stand for, or the
// error of the row.
NamedTexts RunSheetRows(const std::string& function, const NamedTexts& inputs) {
  const bool fromWgs = function == "sheet_rows_wgs_to_sk42";
  if (!fromWgs && function != "sheet_rows_plane_to_wgs")
    throw std::invalid_argument("unknown sheet rows function " + function);
  // A column of a single cell, holding the input of the same name. A missing input throws, so "h"
  // must be given for the plane function as well.
  const auto cells = [&](const std::string& name) {
    return pyperevod::CellColumn{name, {Input(inputs, name)}, {nullptr, true}};
  };
  const long double axialMeridian = ReadDouble(inputs, "axial");
  const pyperevod::ElementSets sets = SetsOf(inputs);
  const pyperevod::RowsResult result =
      fromWgs ? pyperevod::WgsToSk42Rows(cells("b"), cells("l"), cells("h"), 1, axialMeridian, sets, false, 1)
              : pyperevod::PlaneToWgsRows(cells("x"), cells("y"), cells("h"), 1, axialMeridian, sets, false, 1);
  if (result.fault) return {{"error", result.fault->message}};
  NamedTexts outputs;
  // The outputs are named by sheet column: from WGS they start at 4, so the third text is "6";
  // from the plane they start at 1.
  const int first = fromWgs ? 4 : 1;
  for (std::size_t i = 0; i < result.rows[0].size(); ++i)
    outputs.emplace_back(std::to_string(first + static_cast<int>(i)), result.rows[0][i]);
  return outputs;
}
#endif

}  // namespace

// The flags stay set until something clears them, so a case could otherwise see those raised by an
// earlier one.
void ClearFloatingPointFlags() { std::feclearexcept(FE_ALL_EXCEPT); }

NamedTexts RunCase(const std::string& kind, const std::string& operation, const NamedTexts& inputs) {
  ClearFloatingPointFlags();
  if (kind == "row") return RunRow(operation, inputs);
  if (kind == "number") return RunFormat(operation, inputs);
  if (kind == "cli") return RunCli(operation, inputs);
#if PEREVOD_GOLDEN_ARRAYS
  if (kind == "array") return RunArray(operation, inputs);
  if (kind == "sheet_rows") return RunSheetRows(operation, inputs);
#endif
  // The array kinds end here too when they are not built in.
  throw std::invalid_argument("unknown kind " + kind);
}

}  // namespace golden
