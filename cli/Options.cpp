#include "cli/Options.h"

#include <getopt.h>

#include <array>
#include <charconv>
#include <thread>
#include <vector>

#include "geodesy/DatumChain.h"
#include "geodesy/Faults.h"
#include "geodesy/NumberText.h"

namespace cli {

namespace {

long double ParseAxialMeridian(std::string_view text) {
  try {
    return geodesy::ParseNumber(text);
  } catch (const geodesy::Error& e) {
    throw UsageError(std::string("--axial-meridian: ") + e.what());
  }
}

// "a,b,c" to its N texts; each text is read as the dialog reads its field.
template <std::size_t N>
std::array<std::string_view, N> ElementTexts(std::string_view option, std::string_view value,
                                             std::string_view names) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t comma = value.find(',');
    parts.push_back(value.substr(0, comma));
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  if (parts.size() != N)
    throw UsageError(std::string(option) + ": expected " + std::to_string(N) +
                     " numbers separated by commas (" + std::string(names) + "), got " +
                     std::to_string(parts.size()));
  std::array<std::string_view, N> texts;
  std::copy(parts.begin(), parts.end(), texts.begin());
  return texts;
}

template <class Parse, std::size_t N>
geodesy::TransformElements ParseElements(std::string_view option,
                                         const std::array<std::string_view, N>& texts,
                                         Parse parse) {
  try {
    return parse(texts);
  } catch (const geodesy::Error& e) {
    throw UsageError(std::string(option) + ": " + e.what());
  }
}

char ParseDelimiter(std::string_view value) {
  if (value == "," || value == "comma") return ',';
  if (value == ";" || value == "semicolon") return ';';
  if (value == "\t" || value == "tab" || value == "\\t") return '\t';
  throw UsageError("--delimiter: '" + std::string(value) + "' is not one of ',', ';', 'tab'");
}

unsigned ParseThreads(std::string_view value) {
  unsigned n = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (error != std::errc() || end != value.data() + value.size() || n < 1 || n > 1024)
    throw UsageError("--threads: '" + std::string(value) + "' is not a number from 1 to 1024");
  return n;
}

}  // namespace

namespace {

// The values getopt_long returns for options without a short form.
enum LongOnly : int {
  kAxialMeridian = 256,
  kPzToWgs,
  kSk42ToPz,
  kDelimiter,
  kHeader,
  kRussianCsv,
  kKeepGoing,
  kThreads,
  kVersion,
};

constexpr ::option kLongOptions[] = {
    {"axial-meridian", required_argument, nullptr, kAxialMeridian},
    {"pz-to-wgs", required_argument, nullptr, kPzToWgs},
    {"sk42-to-pz", required_argument, nullptr, kSk42ToPz},
    {"input", required_argument, nullptr, 'i'},
    {"output", required_argument, nullptr, 'o'},
    {"delimiter", required_argument, nullptr, kDelimiter},
    {"header", no_argument, nullptr, kHeader},
    {"russian-csv", no_argument, nullptr, kRussianCsv},
    {"keep-going", no_argument, nullptr, kKeepGoing},
    {"threads", required_argument, nullptr, kThreads},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

// The option as typed, without an attached value.
std::string OptionName(std::string_view typed) {
  return std::string(typed.substr(0, typed.find('=')));
}

// What getopt_long refused in `typed`: an unknown or ambiguous name, or a
// value given to an option that takes none.
UsageError Refused(std::string_view typed, int refused) {
  if (refused != 0) {
    if (typed.starts_with("--")) return UsageError(OptionName(typed) + " takes no value");
    return UsageError("unknown option '-" + std::string(1, static_cast<char>(refused)) + "'");
  }
  const std::string name = OptionName(typed);
  std::string matches;
  for (const ::option* o = kLongOptions; o->name; ++o) {
    if (std::string_view(o->name).starts_with(std::string_view(name).substr(2)))
      matches += (matches.empty() ? "--" : ", --") + std::string(o->name);
  }
  if (matches.find(',') != std::string::npos)
    return UsageError("option '" + name + "' is ambiguous (" + matches + ")");
  return UsageError("unknown option '" + name + "'");
}

}  // namespace

CommandLine ParseCommandLine(int argc, char* argv[]) {
  CommandLine line;
  Options& options = line.options;
  std::optional<long double> axialMeridian;
  std::array<std::string_view, 5> pzToWgsTexts = geodesy::DefaultPzToWgsTexts;
  std::array<std::string_view, 7> sk42ToPzTexts = geodesy::DefaultSk42ToPzTexts;
  std::optional<unsigned> threads;

  opterr = 0;  // the messages below say more, in the program's own words
  optind = 0;  // start afresh, whatever an earlier parse left
  for (;;) {
    const int option = ::getopt_long(argc, argv, ":hi:o:", kLongOptions, nullptr);
    if (option == -1) break;
    const std::string_view typed = argv[optind - 1];
    const std::string_view value = optarg ? optarg : "";
    switch (option) {
      case 'h':
        line.request = Request::Help;
        return line;
      case kVersion:
        line.request = Request::Version;
        return line;
      case kAxialMeridian:
        axialMeridian = ParseAxialMeridian(value);
        break;
      case kPzToWgs:
        pzToWgsTexts = ElementTexts<5>("--pz-to-wgs", value, "dX,dY,dZ,wz,m");
        break;
      case kSk42ToPz:
        sk42ToPzTexts = ElementTexts<7>("--sk42-to-pz", value, "dX,dY,dZ,wx,wy,wz,m");
        break;
      case 'i':
        options.input = value == "-" ? "" : value;
        break;
      case 'o':
        options.output = value == "-" ? "" : value;
        break;
      case kDelimiter:
        options.batch.delimiter = ParseDelimiter(value);
        break;
      case kHeader:
        options.batch.header = true;
        break;
      case kRussianCsv:
        options.batch.decimalComma = true;
        break;
      case kKeepGoing:
        options.batch.keepGoing = true;
        break;
      case kThreads:
        threads = ParseThreads(value);
        break;
      case ':':
        throw UsageError(OptionName(typed) + " needs a value");
      default:
        throw Refused(typed, optopt);
    }
  }

  std::optional<std::string_view> command;
  for (int i = optind; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (command) throw UsageError("unexpected argument '" + std::string(arg) + "'");
    if (arg == "wgs-to-sk42") {
      options.batch.conversion = Conversion::WgsToSk42;
    } else if (arg == "plane-to-wgs") {
      options.batch.conversion = Conversion::PlaneToWgs;
    } else {
      throw UsageError("unknown conversion '" + std::string(arg) +
                       "'; use wgs-to-sk42 or plane-to-wgs");
    }
    command = arg;
  }

  if (!command) throw UsageError("no conversion given; use wgs-to-sk42 or plane-to-wgs");
  if (!axialMeridian)
    throw UsageError(
        "--axial-meridian is required (the axial meridian of the zone in degrees, e.g. 63)");
  if (options.batch.decimalComma) {
    if (options.batch.delimiter && *options.batch.delimiter != ';')
      throw UsageError("--russian-csv uses ';' between fields; drop --delimiter or give ';'");
    options.batch.delimiter = ';';
  }

  const geodesy::TransformElements pzToWgs =
      ParseElements("--pz-to-wgs", pzToWgsTexts, geodesy::PzToWgsFromTexts);
  const geodesy::TransformElements sk42ToPz =
      ParseElements("--sk42-to-pz", sk42ToPzTexts, geodesy::Sk42ToPzFromTexts);
  options.batch.settings = sheet::FixedRowSettings(*axialMeridian, pzToWgs, sk42ToPz);
  options.batch.threads = threads.value_or(std::max(1u, std::thread::hardware_concurrency()));
  return line;
}

std::string HelpText() {
  return R"(Usage: perevod-cli wgs-to-sk42 | plane-to-wgs --axial-meridian DEG [options]

Converts every row of a delimited text file, with the same digits as the
spreadsheet commands of Perevod. Columns, counted from 1:
  1-3 WGS-84 B, L (decimal degrees), H (m)   4-6 SK-42 B, L (decimal degrees), H (m)
  7   plane X (northing, m)                  8   plane Y (easting incl. 500000, m)
  wgs-to-sk42   reads 1-3, writes 4-8        plane-to-wgs  reads 6-8, writes 1-5
Missing output columns are added; fields after column 8 pass through unchanged,
so rows may differ in length. A row too short for the columns read is an error.

Options:
  --axial-meridian DEG  axial meridian of the zone in degrees (required; 63 for zone 11)
  --pz-to-wgs dX,dY,dZ,wz,m          elements PZ-90 -> WGS-84
                        (default -1.08,-0.27,-0.90,-0.16,-0.12e-6)
  --sk42-to-pz dX,dY,dZ,wx,wy,wz,m   elements SK-42 -> PZ-90
                        (default 25,-141,-80,0.0,-0.35,-0.66,0.00e-6)
  -i, --input FILE      read FILE instead of standard input
  -o, --output FILE     write FILE instead of standard output; it appears only
                        when the run succeeds (a read-only FILE is refused)
  --delimiter D         ',', ';' or 'tab' (default: a tab if the first line has
                        one, else ';' if it has one, else ',')
  --header              pass the first line that is not empty through unconverted
  --russian-csv         ';' between fields and ',' as decimal separator, as Russian
                        office suites write CSV (read and written)
  --keep-going          report each bad row, leave its output columns empty and go on
  --threads N           convert on N threads (default: all cores)
  -h, --help            show this help;  --version  show the version

Numbers use '.' as decimal separator (',' with --russian-csv). A line may hold
up to 1048576 bytes. A bad value stops the run with a message naming its line
and column. Exit status: 0 success, 1 bad input or failed I/O (also when
--keep-going went past bad rows), 2 usage error.
Example: perevod-cli wgs-to-sk42 --axial-meridian 63 -i points.csv -o result.csv
)";
}

}  // namespace cli
