// Runs every case of the golden table, the window cases through the main
// window (Qt) and the others as GoldenCases.h does. The table names window
// inputs and outputs by control and handler names, sheet cells by column
// number (1..8), a command line by its arguments, Python's functions by their
// names and arguments, and format inputs by what they are.
#pragma once

#include <memory>
#include <string>

#include "tests/golden/GoldenTable.h"

struct Windows;

namespace golden {

// Window cases need a QApplication; the windows are made at the first of them
// and every case starts from their initial texts.
class GoldenRunner {
 public:
  GoldenRunner();
  ~GoldenRunner();
  GoldenRunner(const GoldenRunner&) = delete;
  GoldenRunner& operator=(const GoldenRunner&) = delete;

  // The outputs of one case: what was written, in order, and "error" with the
  // message when the operation failed. Throws std::invalid_argument for a
  // kind, operation or input name the runner does not know.
  NamedTexts Run(const std::string& kind, const std::string& operation, const NamedTexts& inputs);

  // A window case through the point conversions the handler calls, without
  // the windows: the same outputs, the error as the error box shows it.
  NamedTexts RunWindowCommandAlone(const std::string& handler, const NamedTexts& typed);

 private:
  NamedTexts RunWindow(const std::string& handler, const NamedTexts& typed);
  void MakeWindows();

  std::unique_ptr<Windows> windows_;
  NamedTexts initialTexts_;
};

}  // namespace golden
