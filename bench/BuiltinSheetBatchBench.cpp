// "WGS->sk42" over the built-in sheet as the main window runs it: the batch
// frame, Edit17 and the dialog's fields parsed for every row, cells read and
// written through the spreadsheet interface.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QTableView>

#include <cstdlib>
#include <string>

#include "platform/BuiltinSheet.h"
#include "platform/ErrorBox.h"
#include "platform/SheetModel.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

namespace {

void WgsToSk42OverBuiltinSheet(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  platform::ModalErrorBox errorBox;
  TForm1 form1(errorBox);
  TForm2 form2(errorBox);
  form1.Form2 = &form2;
  form1.Button7Click();
  auto& app = dynamic_cast<platform::BuiltinSheetApplication&>(*form1.ExcelApp.Application());
  platform::BuiltinSheetWindow& window = *app.Window();
  platform::SheetModel& model = *window.ActiveSheet();
  for (int r = 0; r < rows; ++r) {
    // Points spread over the zone, as a survey's rows would be.
    model.WriteText(r, 0, std::to_string(54.0 + r % 1000 * 0.002));
    model.WriteText(r, 1, std::to_string(60.5 + r % 997 * 0.005));
    model.WriteText(r, 2, std::to_string(100 + r % 50));
  }
  window.ActiveView()->selectionModel()->select(
      QItemSelection(model.index(0, 0), model.index(rows - 1, 2)),
      QItemSelectionModel::ClearAndSelect);

  for (auto _ : state) form1.Button8Click();
  state.SetItemsProcessed(state.iterations() * rows);
  state.counters["rows_per_second"] =
      benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);

  model.SetModified(false);
  form1.ExcelApp.Release();
  delete &window;
}
BENCHMARK(WgsToSk42OverBuiltinSheet)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("PEREVOD_SPREADSHEET", "builtin", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
