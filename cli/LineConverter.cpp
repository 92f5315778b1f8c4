#include "cli/LineConverter.h"

#include <cstdio>

#include "cli/CsvLine.h"
#include "sheet/RowConversions.h"

namespace cli {

LineConverter::LineConverter(Conversion conversion, const ConversionSettings& settings,
                             const LineFormat& format, bool keepGoing)
    : conversion_(conversion),
      settings_(settings),
      format_(format),
      keepGoing_(keepGoing),
      row_(format.decimalComma) {}

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

LineConverter::LineOutcome LineConverter::ConvertLine(std::string_view line, std::uint64_t number,
                                                      std::string& message) {
  const auto where = [number] { return "line " + std::to_string(number); };
  if (!SplitFields(line, format_.delimiter, fields_)) {
    message = where() + ": a quoted field is not closed on its line";
    return LineOutcome::Unreadable;
  }
  row_.Reset(fields_);
  if (fields_.size() != format_.fieldCount) {
    message = where() + ": " + std::to_string(fields_.size()) + " fields where line 1 has " +
              std::to_string(format_.fieldCount);
    return LineOutcome::Bad;
  }
  try {
    if (conversion_ == Conversion::WgsToSk42)
      sheet::ConvertWgsToSk42Row(row_, settings_);
    else
      sheet::ConvertPlaneToWgsRow(row_, settings_);
    return LineOutcome::Converted;
  } catch (const BadField& e) {
    message = where() + ", column " + std::to_string(e.column()) + ": '" + Printable(e.text()) +
              "' is not a valid floating point value";
  } catch (const geodesy::Error& e) {
    message = where() + ": " + e.what();
  }
  return LineOutcome::Bad;
}

BlockResult LineConverter::Convert(std::string_view input, std::uint64_t firstLine,
                                   std::string& output, std::string& messages) {
  BlockResult result;
  std::string message;
  std::uint64_t number = firstLine;
  while (!input.empty()) {
    const std::size_t newline = input.find('\n');
    std::string_view line = input.substr(0, newline);
    std::string_view ending = "\n";
    if (newline == std::string_view::npos) {
      input = {};
    } else {
      input.remove_prefix(newline + 1);
    }
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
      ending = "\r\n";
    }

    ++result.rows;
    const LineOutcome outcome = ConvertLine(line, number, message);
    if (outcome != LineOutcome::Converted) {
      ++result.badRows;
      messages += message;
      messages += '\n';
      if (!keepGoing_) {
        result.stopped = true;
        return result;
      }
    }
    if (outcome == LineOutcome::Unreadable) {
      // Its fields are unknown, so the line goes out as it came in.
      output += line;
    } else {
      if (outcome == LineOutcome::Bad) {
        if (conversion_ == Conversion::WgsToSk42)
          row_.ClearColumns(4, 8);
        else
          row_.ClearColumns(1, 5);
      }
      row_.AppendTo(output, format_.delimiter);
    }
    output += ending;
    ++number;
  }
  return result;
}

}  // namespace cli
