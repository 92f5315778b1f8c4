// The golden table's line format, independent of the code it pins.
//
// One case per line, tab-separated:
//   kind  operation  name=text ...  =>  name=text ...
// The pairs before "=>" are the inputs, those after it the outputs, each in
// order. In a text, "\\", "\t" and "\n" stand for a backslash, a tab and a
// line break, and "\s" for a space (written so at either end of a text).
// Lines starting with "#" and blank lines are comments.
#pragma once

#include <locale.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace golden {

using NamedTexts = std::vector<std::pair<std::string, std::string>>;

struct GoldenCase {
  std::string kind;
  std::string operation;
  NamedTexts inputs;
  NamedTexts outputs;
};

std::string FormatCaseLine(const GoldenCase& c);

// Throws std::invalid_argument for a line that is not a case.
GoldenCase ParseCaseLine(std::string_view line);

// The C locale: the table's numbers have '.' whatever locale Qt's
// application took from the environment.
locale_t CNumbers();

// An extended value as exact hexadecimal text ("%La"), and back.
std::string ExactText(long double v);
long double ReadExactText(const std::string& text);

// "name=text | name=text | ...", escaped as in the table; for messages.
std::string FormatNamedTexts(const NamedTexts& texts);

struct NumberedCase {
  int line;
  std::string text;
  GoldenCase golden;
};

// Every case of the table file, with its line number; throws on an unreadable file or line.
std::vector<NumberedCase> ReadGoldenTable(const std::string& path);

}  // namespace golden
