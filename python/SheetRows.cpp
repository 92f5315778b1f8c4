/*
 * Runs the batch's row conversion over columns in memory: CellRow stands in for a sheet row, so
 * sheet::ConvertRow reads and writes by column number. The public functions map their arguments to
 * those numbers, and Rows lets ForEachElement spread the rows over threads. Each row writes only
 * its own slot of vectors sized beforehand, so no lock is needed.
 */
#include "python/SheetRows.h"

#include <map>

#include "geodesy/NumberText.h"
#include "sheet/Commands.h"
#include "sheet/FixedRowSettings.h"

namespace pyperevod {

namespace {

// Row i of the columns: columns firstWritten..firstWritten+4 are written into texts.
class CellRow final : public sheet::Row {
 public:
  CellRow(const std::map<int, const CellColumn*>& inputs, int firstWritten, std::size_t i,
          RowTexts& texts)
      : inputs_(inputs), firstWritten_(firstWritten), i_(i), texts_(texts) {}

  long double ReadNumber(int column) override {
    // at() throws for a column that is not mapped; as no core error, that ends the whole run even
    // with keepGoing.
    const CellColumn& cells = *inputs_.at(column);
    if (!cells.HoldsTexts()) return cells.numbers[i_];
    const std::string& text = cells.texts[cells.texts.size() == 1 ? 0 : i_];
    try {
      return geodesy::ParseNumber(text);
    } catch (const geodesy::NotANumber&) {
      // Replaces the error by one naming the argument, which FaultOf copies into the fault.
      throw BadCell(cells.name, text);
    }
  }

  void WriteText(int column, std::string_view text) override {
    // With firstWritten_ = 4, column 8 goes to texts_[4]; a column outside the five would miss the
    // array.
    texts_[column - firstWritten_] = text;
  }

 private:
  const std::map<int, const CellColumn*>& inputs_;
  int firstWritten_;
  std::size_t i_;
  RowTexts& texts_;
};

RowsResult Rows(sheet::Command command, const std::map<int, const CellColumn*>& inputs,
                int firstWritten, std::size_t n, long double axialMeridian, const ElementSets& sets,
                bool keepGoing, unsigned threads) {
  const sheet::CommandChoices& choices = sheet::SheetChoices(command);
  RowsResult result;
  result.rows.resize(n);
  // Bytes, not vector<bool>, whose packed bits would make threads race on neighbouring rows.
  result.failed.assign(keepGoing ? n : 0, 0);
  result.fault = ForEachElement(
      n, threads, keepGoing,
      [&](std::size_t i) {
        // Built anew for each row, so threads share no settings object.
        sheet::FixedRowSettings settings(axialMeridian, sets.pzToWgs, sets.sk42ToPz);
        CellRow row(inputs, firstWritten, i, result.rows[i]);
        sheet::ConvertRow(command, choices, row, settings);
      },
      [&](std::size_t i) {
        for (std::string& text : result.rows[i]) text.clear();  // as --keep-going leaves a bad row
        result.failed[i] = 1;
      });
  return result;
}

}  // namespace

RowsResult WgsToSk42Rows(const CellColumn& b, const CellColumn& l, const CellColumn& h,
                         std::size_t n, long double axialMeridian, const ElementSets& sets,
                         bool keepGoing, unsigned threads) {
  const std::map<int, const CellColumn*> inputs{{1, &b}, {2, &l}, {3, &h}};
  return Rows(sheet::Command::WgsToSk42, inputs, 4, n, axialMeridian, sets, keepGoing, threads);
}

RowsResult PlaneToWgsRows(const CellColumn& x, const CellColumn& y, const CellColumn& h,
                          std::size_t n, long double axialMeridian, const ElementSets& sets,
                          bool keepGoing, unsigned threads) {
  // Keys are sheet columns, so h comes first here though it is the last argument.
  const std::map<int, const CellColumn*> inputs{{6, &h}, {7, &x}, {8, &y}};
  return Rows(sheet::Command::PlaneToWgs, inputs, 1, n, axialMeridian, sets, keepGoing, threads);
}

}  // namespace pyperevod
