// The frame both batch commands run in: rows 1 to n of the active sheet, n
// being the number of rows of the current selection.
#pragma once

#include <functional>

#include "sheet/Row.h"
#include "sheet/SpreadsheetConnection.h"

namespace sheet {

using RowConversion = void (*)(Row& row, RowSettings& settings);

// Processes pending window messages once, takes n = SelectedRowCount() and
// converts rows 1..n of the connection's active sheet in order. The first
// error ends the batch: earlier rows are complete, later rows untouched.
// However the batch ends, the application is told; when that fails, the
// failure is the error of a batch that had completed, while the batch's own
// error wins over it.
void RunBatch(SpreadsheetConnection& connection, const std::function<void()>& processPendingMessages,
              RowConversion convert, RowSettings& settings);

}  // namespace sheet
