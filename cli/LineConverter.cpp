#include "cli/LineConverter.h"

#include <algorithm>
#include <cstdio>

#include "geodesy/NumberText.h"
#include "sheet/DelimitedText.h"

namespace cli {

LineConverter::LineConverter(Conversion conversion, const DirectionOptions& direction,
                             const RowLayout& layout, const sheet::FixedRowSettings& settings,
                             const LineFormat& format, bool keepGoing)
    : conversion_(conversion),
      direction_(direction),
      layout_(layout),
      settings_(settings),
      format_(format),
      keepGoing_(keepGoing),
      row_(format.decimalComma) {}

namespace {

// The length of the well-formed UTF-8 sequence at the start of text, or 0.
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4;
  else
    return 0;
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((byte(i) & 0xC0) != 0x80) return 0;
  return length;
}

std::string Fields(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " field" : " fields");
}

// Whether the text is a number once its commas are taken for decimal separators.
bool ReadsWithDecimalComma(std::string_view field) {
  std::string text(sheet::Unquoted(field));
  if (text.find(',') == std::string::npos) return false;
  std::replace(text.begin(), text.end(), ',', '.');
  return geodesy::IsNumberText(text);
}

}  // namespace

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text.front());
    std::size_t length = 1;
    if (byte >= 0x20 && byte < 0x7f) {
      out.push_back(text.front());
    } else if (byte >= 0x80 && (length = Utf8SequenceLength(text)) > 0) {
      out.append(text.substr(0, length));
    } else {
      length = 1;
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    }
    text.remove_prefix(length);
  }
  return out;
}

LineConverter::LineOutcome LineConverter::ConvertLine(std::string_view line, std::uint64_t number,
                                                      std::string& message) {
  const auto where = [number] { return "line " + std::to_string(number); };
  if (!sheet::SplitFields(line, format_.delimiter, fields_)) {
    message = where() + ": a quoted field is not closed on its line";
    return LineOutcome::Unreadable;
  }
  row_.Reset(fields_);
  if (fields_.size() != format_.fieldCount) {
    message = where() + ": " + Fields(fields_.size()) + " where line " +
              std::to_string(format_.fieldCountLine) + " has " + std::to_string(format_.fieldCount);
    return LineOutcome::Bad;
  }
  try {
    ConvertRow(row_, conversion_, direction_, layout_, settings_);
    return LineOutcome::Converted;
  } catch (const BadField& e) {
    decimalCommaSeen_ =
        decimalCommaSeen_ || (!format_.decimalComma && ReadsWithDecimalComma(e.text()));
    message = where() + ", column " + std::to_string(e.column()) + ": '" + Printable(e.text()) +
              "' " + e.fault();
  } catch (const geodesy::Error& e) {
    message = where() + ": " + e.what();
  }
  return LineOutcome::Bad;
}

BlockResult LineConverter::Convert(std::string_view input, std::uint64_t firstLine,
                                   std::string& output, std::string& messages) {
  BlockResult result;
  decimalCommaSeen_ = false;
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

    if (line.empty()) {  // a blank line holds no point and stays as it is
      output += ending;
      ++number;
      continue;
    }
    ++result.rows;
    const LineOutcome outcome = ConvertLine(line, number, message);
    if (outcome != LineOutcome::Converted) {
      ++result.badRows;
      messages += message;
      messages += '\n';
      if (!keepGoing_) {
        result.stopped = true;
        break;
      }
    }
    if (outcome == LineOutcome::Unreadable) {
      // Its fields are unknown, so the line goes out as it came in.
      output += line;
    } else {
      if (outcome == LineOutcome::Bad) {
        const auto [first, last] = OutputColumns(conversion_, layout_, fields_.size());
        row_.ClearColumns(first, last);
      }
      row_.AppendTo(output, format_.delimiter);
    }
    output += ending;
    ++number;
  }
  result.decimalCommaSeen = decimalCommaSeen_;
  return result;
}

}  // namespace cli
