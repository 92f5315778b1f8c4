/*
 * Turns rows into delimited text in a memory block and passes it to a QSaveFile whenever the block
 * reaches kBlockBytes, then asks the progress callback whether to go on. Only the final commit
 * replaces the target, so the early returns leave it untouched.
 */
#include "platform/BuiltinSheetFile.h"

#include <QSaveFile>

#include <string>

#include "platform/SheetModel.h"
#include "sheet/DelimitedText.h"

namespace platform {

namespace {

// Output is handed to the file in blocks of about this size; progress is
// told after each.
constexpr std::size_t kBlockBytes = 1 << 20;

}  // namespace

SheetFileSave WriteSheetFile(const SheetModel& sheet, const QString& path,
                             const SaveProgress& progress) {
  using enum SheetFileSave::Outcome;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {Failed, file.errorString()};
  const int rows = sheet.UsedRows();
  const auto width = static_cast<std::size_t>(sheet.UsedColumns());
  std::string block;
  // The row that crosses the limit still goes into the block; the extra room is for it.
  block.reserve(kBlockBytes + width * 8);
  auto flush = [&] {
    const bool written = file.write(block.data(), static_cast<qint64>(block.size())) ==
                         static_cast<qint64>(block.size());
    block.clear();
    return written;
  };
  for (int row = 0; row < rows; ++row) {
    sheet::AppendFileRow(sheet.RowCells(row), width, sheet.Delimiter(), block);
    if (block.size() < kBlockBytes) continue;
    if (!flush()) return {Failed, file.errorString()};
    if (!progress(row + 1, rows)) return {Cancelled, {}};
  }
  // The remainder, under one block, is written without a progress call.
  if (!flush() || !file.commit()) return {Failed, file.errorString()};
  return {Saved, {}};
}

}  // namespace platform
