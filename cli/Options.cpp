#include "cli/Options.h"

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

CommandLine ParseCommandLine(std::span<const std::string_view> args) {
  CommandLine line;
  Options& options = line.options;
  std::optional<std::string_view> command;
  std::optional<long double> axialMeridian;
  std::array<std::string_view, 5> pzToWgsTexts = geodesy::DefaultPzToWgsTexts;
  std::array<std::string_view, 7> sk42ToPzTexts = geodesy::DefaultSk42ToPzTexts;
  std::optional<unsigned> threads;

  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::optional<std::string_view> attached;
    if (arg.starts_with("--")) {
      if (const std::size_t eq = arg.find('='); eq != std::string_view::npos) {
        attached = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
      }
    }
    const auto value = [&]() -> std::string_view {
      if (attached) return *attached;
      if (i + 1 >= args.size()) throw UsageError(std::string(arg) + " needs a value");
      return args[++i];
    };
    const auto flag = [&] {
      if (attached) throw UsageError(std::string(arg) + " takes no value");
    };

    if (arg == "--help" || arg == "-h") {
      flag();
      line.request = Request::Help;
      return line;
    } else if (arg == "--version") {
      flag();
      line.request = Request::Version;
      return line;
    } else if (arg == "--axial-meridian") {
      axialMeridian = ParseAxialMeridian(value());
    } else if (arg == "--pz-to-wgs") {
      pzToWgsTexts = ElementTexts<5>(arg, value(), "dX,dY,dZ,wz,m");
    } else if (arg == "--sk42-to-pz") {
      sk42ToPzTexts = ElementTexts<7>(arg, value(), "dX,dY,dZ,wx,wy,wz,m");
    } else if (arg == "-i" || arg == "--input") {
      options.input = value();
      if (options.input == "-") options.input.clear();
    } else if (arg == "-o" || arg == "--output") {
      options.output = value();
      if (options.output == "-") options.output.clear();
    } else if (arg == "--delimiter") {
      options.batch.delimiter = ParseDelimiter(value());
    } else if (arg == "--header") {
      flag();
      options.batch.header = true;
    } else if (arg == "--russian-csv") {
      flag();
      options.batch.decimalComma = true;
    } else if (arg == "--keep-going") {
      flag();
      options.batch.keepGoing = true;
    } else if (arg == "--threads") {
      threads = ParseThreads(value());
    } else if (arg.starts_with("-") && arg != "-") {
      throw UsageError("unknown option '" + std::string(arg) + "'");
    } else if (command) {
      throw UsageError("unexpected argument '" + std::string(arg) + "'");
    } else if (arg == "wgs-to-sk42") {
      command = arg;
      options.batch.conversion = Conversion::WgsToSk42;
    } else if (arg == "plane-to-wgs") {
      command = arg;
      options.batch.conversion = Conversion::PlaneToWgs;
    } else {
      throw UsageError("unknown conversion '" + std::string(arg) +
                       "'; use wgs-to-sk42 or plane-to-wgs");
    }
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
Missing output columns are added; columns after 8 pass through unchanged.

Options:
  --axial-meridian DEG  axial meridian of the zone in degrees (required; 63 for zone 11)
  --pz-to-wgs dX,dY,dZ,wz,m          elements PZ-90 -> WGS-84
                        (default -1.08,-0.27,-0.90,-0.16,-0.12e-6)
  --sk42-to-pz dX,dY,dZ,wx,wy,wz,m   elements SK-42 -> PZ-90
                        (default 25,-141,-80,0.0,-0.35,-0.66,0.00e-6)
  -i, --input FILE      read FILE instead of standard input
  -o, --output FILE     write FILE instead of standard output; it is replaced only
                        when the run succeeds
  --delimiter D         ',', ';' or 'tab' (default: guessed from the first line)
  --header              pass the first line through unconverted
  --russian-csv         ';' between fields and ',' as decimal separator, as Russian
                        office suites write CSV (read and written)
  --keep-going          report each bad row, leave its output columns empty and go on
  --threads N           convert on N threads (default: all cores)
  -h, --help            show this help;  --version  show the version

Numbers use '.' as decimal separator (',' with --russian-csv). A bad value stops
the run with a message naming its line and column. Exit status: 0 success,
1 bad input or failed I/O (also when --keep-going went past bad rows), 2 usage error.
Example: perevod-cli wgs-to-sk42 --axial-meridian 63 -i points.csv -o result.csv
)";
}

}  // namespace cli
