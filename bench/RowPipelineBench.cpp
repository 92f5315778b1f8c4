// Cost of one row of each batch conversion, from number text to number text,
// and of the number text functions alone.
#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "geodesy/NumberText.h"
#include "sheet/RowConversions.h"
#include "sheet/SheetColumn.h"

namespace {

// Eight columns of text, reused from row to row like a sheet's cells.
class BenchRow : public sheet::Row {
 public:
  std::array<std::string, sheet::kLastSheetColumn + 1> cells;
  long double ReadNumber(int column) override { return geodesy::ParseNumber(cells[column]); }
  void WriteText(int column, std::string_view text) override { cells[column].assign(text); }
};

class BenchSettings : public sheet::RowSettings {
 public:
  long double AxialMeridian() override { return geodesy::ParseNumber("63"); }
  geodesy::ElementSource& Elements() override { return elements; }
  geodesy::FixedElementSource elements;
};

std::vector<BenchRow> RandomWgsRows(std::size_t n) {
  std::mt19937_64 rng(1);
  std::uniform_real_distribution<double> lat(40, 70), lon(60, 66), h(0, 500);
  std::vector<BenchRow> rows(n);
  for (auto& r : rows) {
    r.cells[sheet::WgsB] = geodesy::FormatGeneral(lat(rng));
    r.cells[sheet::WgsL] = geodesy::FormatGeneral(lon(rng));
    r.cells[sheet::WgsH] = geodesy::FormatFixed(h(rng), 8, 3);
  }
  return rows;
}

void WgsToSk42AndPlane(benchmark::State& state) {
  auto rows = RandomWgsRows(4096);
  BenchSettings settings;
  std::size_t i = 0;
  for (auto _ : state) {
    sheet::ConvertWgsToSk42Row(rows[i++ & 4095], settings);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(WgsToSk42AndPlane);

void PlaneToSk42AndWgs(benchmark::State& state) {
  auto rows = RandomWgsRows(4096);
  BenchSettings settings;
  for (auto& r : rows) sheet::ConvertWgsToSk42Row(r, settings);
  std::size_t i = 0;
  for (auto _ : state) {
    sheet::ConvertPlaneToWgsRow(rows[i++ & 4095], settings);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PlaneToSk42AndWgs);

void ParseNumber(benchmark::State& state) {
  const auto rows = RandomWgsRows(4096);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(geodesy::ParseNumber(rows[i++ & 4095].cells[sheet::WgsB]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ParseNumber);

void FormatGeneral(benchmark::State& state) {
  std::mt19937_64 rng(2);
  std::uniform_real_distribution<double> lat(40, 70);
  std::vector<long double> values(4096);
  for (auto& v : values) v = lat(rng);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(geodesy::FormatGeneral(values[i++ & 4095]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FormatGeneral);

}  // namespace

BENCHMARK_MAIN();
