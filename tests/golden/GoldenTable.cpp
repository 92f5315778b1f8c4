#include "tests/golden/GoldenTable.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace golden {

namespace {

constexpr std::string_view kOutputsMark = "=>";

// Spaces are written as they are, except at either end of a text, where an
// editor might drop them.
std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    switch (text[i]) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case ' ': out += i == 0 || i + 1 == text.size() ? "\\s" : " "; break;
      default: out += text[i];
    }
  }
  return out;
}

std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) throw std::invalid_argument("a backslash ends the text");
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 's': out += ' '; break;
      default: throw std::invalid_argument(std::string("unknown escape \\") + text[i]);
    }
  }
  return out;
}

std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

std::pair<std::string, std::string> ParsePair(std::string_view field) {
  const std::size_t equals = field.find('=');
  if (equals == 0 || equals == std::string_view::npos)
    throw std::invalid_argument("not name=text: " + std::string(field));
  return {std::string(field.substr(0, equals)), Unescape(field.substr(equals + 1))};
}

void AppendPairs(std::string& line, const NamedTexts& texts) {
  for (const auto& [name, text] : texts) line += '\t' + name + '=' + Escape(text);
}

}  // namespace

std::string FormatCaseLine(const GoldenCase& c) {
  std::string line = c.kind + '\t' + c.operation;
  AppendPairs(line, c.inputs);
  line += '\t';
  line += kOutputsMark;
  AppendPairs(line, c.outputs);
  return line;
}

GoldenCase ParseCaseLine(std::string_view line) {
  const std::vector<std::string_view> fields = SplitTabs(line);
  if (fields.size() < 3) throw std::invalid_argument("fewer than three fields");
  GoldenCase c{std::string(fields[0]), std::string(fields[1]), {}, {}};
  NamedTexts* target = &c.inputs;
  for (std::size_t i = 2; i < fields.size(); ++i) {
    if (fields[i] == kOutputsMark && target == &c.inputs) {
      target = &c.outputs;
      continue;
    }
    target->push_back(ParsePair(fields[i]));
  }
  if (target != &c.outputs) throw std::invalid_argument("no \"=>\" before the outputs");
  return c;
}

locale_t CNumbers() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
  return c;
}

std::string ExactText(long double v) {
  char text[64];
  const locale_t previous = uselocale(CNumbers());
  std::snprintf(text, sizeof text, "%La", v);
  uselocale(previous);
  return text;
}

long double ReadExactText(const std::string& text) {
  char* end = nullptr;
  const long double v = strtold_l(text.c_str(), &end, CNumbers());
  if (text.empty() || *end != '\0') throw std::invalid_argument("not an exact value: " + text);
  return v;
}

std::string FormatNamedTexts(const NamedTexts& texts) {
  std::string out;
  for (const auto& [name, text] : texts) {
    if (!out.empty()) out += " | ";
    out += name + '=' + Escape(text);
  }
  return out;
}

std::vector<NumberedCase> ReadGoldenTable(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot open " + path);
  std::vector<NumberedCase> cases;
  std::string text;
  for (int line = 1; std::getline(file, text); ++line) {
    if (text.empty() || text[0] == '#') continue;
    try {
      cases.push_back({line, text, ParseCaseLine(text)});
    } catch (const std::invalid_argument& e) {
      throw std::runtime_error(path + ":" + std::to_string(line) + ": " + e.what());
    }
  }
  return cases;
}

}  // namespace golden
