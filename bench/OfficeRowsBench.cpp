// Both batch commands over 100,000 rows of a headless LibreOffice Calc: rows
// per second and bridge messages per row. The rows are filled at once, as a
// pasted or opened survey would be.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include "geodesy/DatumChain.h"
#include "geodesy/NumberText.h"
#include "platform/libreoffice/CalcLauncher.h"
#include "sheet/BatchFrame.h"
#include "sheet/FixedRowSettings.h"
#include "sheet/RowConversions.h"
#include "sheet/SpreadsheetConnection.h"

namespace {

namespace uno = css::uno;

constexpr int kRows = 100'000;

// WGS-84 points over the Urals, typed as numbers.
void FillWgsPoints(const uno::Reference<css::sheet::XSpreadsheet>& sheet) {
  uno::Sequence<uno::Sequence<uno::Any>> rows(kRows);
  for (int r = 0; r < kRows; ++r) {
    uno::Sequence<uno::Any> row(3);
    row.getArray()[0] <<= 52.0 + r * 7.3e-5;
    row.getArray()[1] <<= 60.0 + (r % 1000) * 6.1e-3;
    row.getArray()[2] <<= 100.0 + (r % 500) * 0.37;
    rows.getArray()[r] = row;
  }
  uno::Reference<css::sheet::XCellRangeData>(sheet->getCellRangeByPosition(0, 0, 2, kRows - 1),
                                             uno::UNO_QUERY_THROW)
      ->setDataArray(rows);
}

void Measure(const char* name, sheet::SpreadsheetConnection& connection,
             platform::libreoffice::CalcApplication& app, sheet::RowConversion convert, sheet::RowSettings& settings) {
  const std::uint64_t before = app.BridgeMessages();
  const auto start = std::chrono::steady_clock::now();
  sheet::RunBatch(connection, [] {}, convert, settings);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double messages = static_cast<double>(app.BridgeMessages() - before) / kRows;
  std::printf("%s over %d rows of LibreOffice Calc: %.0f rows per second (%.2f s), %.3f bridge messages per row\n",
              name, kRows, kRows / seconds, seconds, messages);
}

}  // namespace

int main() {
  platform::libreoffice::CalcOptions options;
  options.headless = true;
  std::unique_ptr<platform::libreoffice::CalcApplication> owned =
      platform::libreoffice::CalcLauncher(options).Start();
  platform::libreoffice::CalcApplication& app = *owned;
  const pid_t group = app.Process().processGroup;
  int status = 0;
  try {
    app.Show();
    app.AddWorkbook();
    uno::Reference<css::sheet::XSpreadsheetView> view(app.Document()->getCurrentController(),
                                                      uno::UNO_QUERY_THROW);
    FillWgsPoints(view->getActiveSheet());
    uno::Reference<css::view::XSelectionSupplier>(view, uno::UNO_QUERY_THROW)
        ->select(uno::Any(view->getActiveSheet()->getCellRangeByPosition(0, 0, 0, kRows - 1)));
    sheet::SpreadsheetConnection connection(std::move(owned));
    sheet::FixedRowSettings settings(63);
    Measure("WGS->sk42", connection, app, sheet::ConvertWgsToSk42Row, settings);
    Measure("sk-42->WGS", connection, app, sheet::ConvertPlaneToWgsRow, settings);
    app.Quit();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "office_rows_bench: %s\n", e.what());
    kill(-group, SIGKILL);
    status = 1;
  }
  return status;
}
