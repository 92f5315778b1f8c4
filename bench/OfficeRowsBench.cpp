// "WGS->sk42" over 1,000 rows of a headless LibreOffice Calc: bridge messages
// per row and rows per second.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include "geodesy/DatumChain.h"
#include "geodesy/NumberText.h"
#include "platform/libreoffice/CalcLauncher.h"
#include "sheet/BatchFrame.h"
#include "sheet/FixedRowSettings.h"
#include "sheet/RowConversions.h"
#include "sheet/SheetColumn.h"
#include "sheet/SpreadsheetConnection.h"

namespace {

namespace uno = css::uno;

constexpr int kRows = 1000;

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
    for (int r = 1; r <= kRows; ++r) {
      app.WriteCell(r, sheet::WgsB, geodesy::FormatGeneral(55.0L + r * 1e-4L));
      app.WriteCell(r, sheet::WgsL, geodesy::FormatGeneral(61.5L + r * 1e-4L));
      app.WriteCell(r, sheet::WgsH, "193.944");
    }
    uno::Reference<css::sheet::XSpreadsheetView> view(app.Document()->getCurrentController(),
                                                      uno::UNO_QUERY_THROW);
    uno::Reference<css::view::XSelectionSupplier>(view, uno::UNO_QUERY_THROW)
        ->select(uno::Any(view->getActiveSheet()->getCellRangeByName("A1:A" + rtl::OUString::number(kRows))));
    sheet::SpreadsheetConnection connection(std::move(owned));
    sheet::FixedRowSettings settings(63);
    const std::uint64_t before = app.BridgeMessages();
    const auto start = std::chrono::steady_clock::now();
    sheet::RunBatch(connection, [] {}, sheet::ConvertWgsToSk42Row, settings);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double messages = static_cast<double>(app.BridgeMessages() - before) / kRows;
    std::printf("WGS->sk42 over %d rows of LibreOffice Calc: %.1f bridge messages per row "
                "(calls and releases), %.0f rows per second (%.2f s)\n",
                kRows, messages, kRows / seconds, seconds);
    app.Quit();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "office_rows_bench: %s\n", e.what());
    kill(-group, SIGKILL);
    status = 1;
  }
  return status;
}
