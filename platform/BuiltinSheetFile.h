// A sheet of the built-in spreadsheet written to its file: the used range as
// delimited text, streamed row by row so that memory stays bounded however
// far the used range reaches, through a temporary file beside the file that
// replaces it only once complete.
#pragma once

#include <QString>

#include <functional>

namespace platform {

class SheetModel;

struct SheetFileSave {
  enum class Outcome { Saved, Cancelled, Failed };
  Outcome outcome;
  QString error;  // why it failed
};

// Told the rows written so far and the rows to write, between blocks of
// output; returning false cancels the save.
using SaveProgress = std::function<bool(int written, int total)>;

// Writes the sheet's used range to `path` with the sheet's delimiter. A
// cancelled or failed save leaves the file at `path` as it was.
SheetFileSave WriteSheetFile(const SheetModel& sheet, const QString& path,
                             const SaveProgress& progress);

}  // namespace platform
