#include "sheet/BatchFrame.h"

#include <cstdint>

#include "sheet/SpreadsheetRow.h"

namespace sheet {

void RunBatch(SpreadsheetConnection& connection, const std::function<void()>& processPendingMessages,
              RowConversion convert, RowSettings& settings) {
  try {
    processPendingMessages();
    const std::int32_t n = connection.SelectedRowCount();
    for (std::int32_t r = 1; r <= n; ++r) {
      SpreadsheetRow row(connection, r);
      convert(row, settings);
    }
  } catch (...) {
    try {
      connection.BatchEnded();
    } catch (...) {
      // The error that ended the batch is the one to report.
    }
    throw;
  }
  connection.BatchEnded();
}

}  // namespace sheet
