// Both batch commands through Calc give what they give on the built-in sheet.
#include <map>
#include <utility>
#include <string>

#include <com/sun/star/view/XSelectionSupplier.hpp>

#include "geodesy/DatumChain.h"
#include "geodesy/Faults.h"
#include "geodesy/NumberText.h"
#include "sheet/BatchFrame.h"
#include "sheet/FixedRowSettings.h"
#include "sheet/RowConversions.h"
#include "sheet/SheetColumn.h"
#include "sheet/SpreadsheetConnection.h"
#include "tests/office/OfficeFixture.h"
#include "tests/office/Uno.h"
#include "tests/support/InMemoryRow.h"

namespace office_test {
namespace {

// The office without owning it (the fixture shuts it down); keeps the texts
// the batch wrote.
class Borrowed : public sheet::SpreadsheetApplication {
 public:
  explicit Borrowed(sheet::SpreadsheetApplication& app, std::map<std::pair<int, int>, std::string>& written)
      : app_(app), written_(written) {}
  void Show() override { app_.Show(); }
  void AddWorkbook() override { app_.AddWorkbook(); }
  std::int32_t SelectedRowCount() override { return app_.SelectedRowCount(); }
  sheet::CellValue ReadCell(std::int32_t r, std::int32_t c) override { return app_.ReadCell(r, c); }
  void WriteCell(std::int32_t r, std::int32_t c, std::string_view t) override {
    app_.WriteCell(r, c, t);
    written_[{r, c}] = t;
  }
  void BatchEnded() override { app_.BatchEnded(); }

 private:
  sheet::SpreadsheetApplication& app_;
  std::map<std::pair<int, int>, std::string>& written_;
};

using OfficeBatchTest = OfficeTest;

const char* const kInputs[][3] = {
    {"55.1359311333", "61.6953231722", "193.944"},
    {"43.5", "60.25", "0"},
    {"-33.8", "65.9", "1200.5"},
};
constexpr int kRows = 3;

TEST_F(OfficeBatchTest, BothCommandsWriteTheDigitsOfTheBuiltInSheet) {
  CalcApplication& app = Open();
  std::map<std::pair<int, int>, std::string> written;
  sheet::SpreadsheetConnection connection(std::make_unique<Borrowed>(app, written));
  InMemoryRow expected[kRows];
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < 3; ++c) {
      app.WriteCell(r + 1, c + 1, kInputs[r][c]);
      expected[r].cells[c + 1] = kInputs[r][c];
    }
  // Only the row count of the selection matters.
  uno::Reference<css::view::XSelectionSupplier> view(app.Document()->getCurrentController(),
                                                     uno::UNO_QUERY_THROW);
  view->select(uno::Any(FirstSheet(app)->getCellRangeByName(Ou("E5:F7"))));

  sheet::FixedRowSettings settings(63);
  auto check = [&](int firstColumn, int lastColumn) {
    for (int r = 0; r < kRows; ++r)
      for (int c = firstColumn; c <= lastColumn; ++c) {
        SCOPED_TRACE("row " + std::to_string(r + 1) + ", column " + std::to_string(c));
        EXPECT_EQ((written[{r + 1, c}]), expected[r].cells[c]);
        // And the sheet holds the number that text denotes.
        sheet::CellValue cell = app.ReadCell(r + 1, c);
        ASSERT_EQ(cell.kind, sheet::CellValue::Kind::Number);
        EXPECT_EQ(cell.number, static_cast<double>(geodesy::ParseNumber(expected[r].cells[c])));
      }
  };

  sheet::RunBatch(connection, [] {}, sheet::ConvertWgsToSk42Row, settings);
  for (InMemoryRow& row : expected) sheet::ConvertWgsToSk42Row(row, settings);
  check(sheet::Sk42B, sheet::PlaneY);
  EXPECT_EQ(app.ReadCell(4, sheet::Sk42B).kind, sheet::CellValue::Kind::Empty);

  sheet::RunBatch(connection, [] {}, sheet::ConvertPlaneToWgsRow, settings);
  for (InMemoryRow& row : expected) sheet::ConvertPlaneToWgsRow(row, settings);
  check(sheet::WgsB, sheet::Sk42L);
}

TEST_F(OfficeBatchTest, AWholeColumnStopsAtTheFirstEmptyRow) {
  CalcApplication& app = Open();
  std::map<std::pair<int, int>, std::string> written;
  sheet::SpreadsheetConnection connection(std::make_unique<Borrowed>(app, written));
  for (int c = 0; c < 3; ++c) app.WriteCell(1, c + 1, kInputs[0][c]);
  uno::Reference<css::view::XSelectionSupplier> view(app.Document()->getCurrentController(),
                                                     uno::UNO_QUERY_THROW);
  view->select(uno::Any(FirstSheet(app)->getCellRangeByName(Ou("A1:A1048576"))));
  sheet::FixedRowSettings settings(63);
  try {
    sheet::RunBatch(connection, [] {}, sheet::ConvertWgsToSk42Row, settings);
    FAIL() << "the batch ran past the empty row";
  } catch (const geodesy::NotANumber& e) {
    EXPECT_STREQ(e.what(), "'' is not a valid floating point value");
  }
  EXPECT_EQ(app.ReadCell(1, sheet::PlaneY).kind, sheet::CellValue::Kind::Number);
  EXPECT_EQ(app.ReadCell(2, sheet::Sk42B).kind, sheet::CellValue::Kind::Empty);
}

}  // namespace
}  // namespace office_test
