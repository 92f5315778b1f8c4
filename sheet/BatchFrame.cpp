#include "sheet/BatchFrame.h"

#include <cstdint>

#include "sheet/ExcelApp.h"
#include "sheet/SpreadsheetRow.h"

namespace sheet {

void RunBatch(const std::function<void()>& processPendingMessages, RowConversion convert,
              RowSettings& settings) {
  processPendingMessages();
  const std::int32_t n = SelectedRowCount();
  for (std::int32_t r = 1; r <= n; ++r) {
    SpreadsheetRow row(r);
    convert(row, settings);
  }
}

}  // namespace sheet
