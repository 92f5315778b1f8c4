// The frame both batch commands run in: rows 1 to n of the active sheet, n
// being the number of rows of the current selection.
#pragma once

#include <functional>

#include "sheet/Row.h"

namespace sheet {

using RowConversion = void (*)(Row& row, RowSettings& settings);

// Processes pending window messages once, takes n = SelectedRowCount() and
// converts rows 1..n in order. The first error ends the batch: earlier rows
// are complete, later rows untouched.
void RunBatch(const std::function<void()>& processPendingMessages, RowConversion convert,
              RowSettings& settings);

}  // namespace sheet
