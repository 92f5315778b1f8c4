#include "platform/BuiltinSheetFile.h"

#include <QSaveFile>

#include <cerrno>
#include <string>

#include "platform/SheetModel.h"
#include "platform/SystemErrorText.h"
#include "sheet/DelimitedText.h"

namespace platform {

namespace {

// Output is handed to the file in blocks of about this size; progress is
// told after each.
constexpr std::size_t kBlockBytes = 1 << 20;

// Why the file failed: the reason of the system call that failed, which
// QSaveFile keeps only as an English text, and which it loses (as "Unknown
// error") once it discards the temporary file.
QString Reason(int error, const QSaveFile& file) {
  return error != 0 ? SystemErrorText(error) : file.errorString();
}

}  // namespace

SheetFileSave WriteSheetFile(const SheetModel& sheet, const QString& path,
                             const SaveProgress& progress) {
  using enum SheetFileSave::Outcome;
  QSaveFile file(path);
  errno = 0;
  if (!file.open(QIODevice::WriteOnly)) return {Failed, Reason(errno, file)};
  const int rows = sheet.UsedRows();
  const auto width = static_cast<std::size_t>(sheet.UsedColumns());
  std::string block;
  block.reserve(kBlockBytes + width * 8);
  int failure = 0;  // the errno of the failed call
  auto flush = [&] {
    errno = 0;
    const bool written = file.write(block.data(), static_cast<qint64>(block.size())) ==
                         static_cast<qint64>(block.size());
    failure = errno;
    block.clear();
    return written;
  };
  for (int row = 0; row < rows; ++row) {
    sheet::AppendFileRow(sheet.RowCells(row), width, sheet.Delimiter(), block);
    if (block.size() < kBlockBytes) continue;
    if (!flush()) return {Failed, Reason(failure, file)};
    if (!progress(row + 1, rows)) return {Cancelled, {}};
  }
  if (!flush()) return {Failed, Reason(failure, file)};
  errno = 0;
  if (!file.commit()) return {Failed, Reason(errno, file)};
  return {Saved, {}};
}

}  // namespace platform
