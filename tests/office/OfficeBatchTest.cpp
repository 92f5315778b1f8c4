// Both batch commands through Calc give what they give on the built-in sheet.
#include <map>
#include <utility>
#include <string>

#include <com/sun/star/view/XSelectionSupplier.hpp>

#include "geodesy/DatumChain.h"
#include "geodesy/Faults.h"
#include "geodesy/NumberText.h"
#include "sheet/BatchFrame.h"
#include "sheet/ExcelApp.h"
#include "sheet/FixedRowSettings.h"
#include "sheet/RowConversions.h"
#include "tests/office/OfficeFixture.h"
#include "tests/office/Uno.h"

namespace office_test {
namespace {

// A row of texts, as the built-in sheet keeps them.
class TextRow : public sheet::Row {
 public:
  std::map<int, std::string> cells;
  long double ReadNumber(int column) override { return geodesy::ParseNumber(cells[column]); }
  void WriteText(int column, std::string_view text) override { cells[column] = text; }
};

// ExcelApp without owning the office the fixture shuts down; keeps the texts
// the batch wrote.
class Borrowed : public platform::SpreadsheetApplication {
 public:
  explicit Borrowed(platform::SpreadsheetApplication& app, std::map<std::pair<int, int>, std::string>& written)
      : app_(app), written_(written) {}
  void Show() override { app_.Show(); }
  void AddWorkbook() override { app_.AddWorkbook(); }
  std::int32_t SelectedRowCount() override { return app_.SelectedRowCount(); }
  platform::CellValue ReadCell(std::int32_t r, std::int32_t c) override { return app_.ReadCell(r, c); }
  void WriteCell(std::int32_t r, std::int32_t c, std::string_view t) override {
    app_.WriteCell(r, c, t);
    written_[{r, c}] = t;
  }

 private:
  platform::SpreadsheetApplication& app_;
  std::map<std::pair<int, int>, std::string>& written_;
};

class OfficeBatchTest : public OfficeTest {
 protected:
  void TearDown() override {
    sheet::ExcelApp.reset();
    OfficeTest::TearDown();
  }
};

const char* const kInputs[][3] = {
    {"55.1359311333", "61.6953231722", "193.944"},
    {"43.5", "60.25", "0"},
    {"-33.8", "65.9", "1200.5"},
};
constexpr int kRows = 3;

TEST_F(OfficeBatchTest, BothCommandsWriteTheDigitsOfTheBuiltInSheet) {
  CalcApplication& app = Open();
  std::map<std::pair<int, int>, std::string> written;
  sheet::ExcelApp = std::make_unique<Borrowed>(app, written);
  TextRow expected[kRows];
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
        platform::CellValue cell = app.ReadCell(r + 1, c);
        ASSERT_EQ(cell.kind, platform::CellValue::Kind::Number);
        EXPECT_EQ(cell.number, static_cast<double>(geodesy::ParseNumber(expected[r].cells[c])));
      }
  };

  sheet::RunBatch([] {}, sheet::ConvertWgsToSk42Row, settings);
  for (TextRow& row : expected) sheet::ConvertWgsToSk42Row(row, settings);
  check(4, 8);
  EXPECT_EQ(app.ReadCell(4, 4).kind, platform::CellValue::Kind::Empty);

  sheet::RunBatch([] {}, sheet::ConvertPlaneToWgsRow, settings);
  for (TextRow& row : expected) sheet::ConvertPlaneToWgsRow(row, settings);
  check(1, 5);
}

TEST_F(OfficeBatchTest, AWholeColumnStopsAtTheFirstEmptyRow) {
  CalcApplication& app = Open();
  std::map<std::pair<int, int>, std::string> written;
  sheet::ExcelApp = std::make_unique<Borrowed>(app, written);
  for (int c = 0; c < 3; ++c) app.WriteCell(1, c + 1, kInputs[0][c]);
  uno::Reference<css::view::XSelectionSupplier> view(app.Document()->getCurrentController(),
                                                     uno::UNO_QUERY_THROW);
  view->select(uno::Any(FirstSheet(app)->getCellRangeByName(Ou("A1:A1048576"))));
  sheet::FixedRowSettings settings(63);
  try {
    sheet::RunBatch([] {}, sheet::ConvertWgsToSk42Row, settings);
    FAIL() << "the batch ran past the empty row";
  } catch (const geodesy::NotANumber& e) {
    EXPECT_STREQ(e.what(), "'' is not a valid floating point value");
  }
  EXPECT_EQ(app.ReadCell(1, 8).kind, platform::CellValue::Kind::Number);
  EXPECT_EQ(app.ReadCell(2, 4).kind, platform::CellValue::Kind::Empty);
}

}  // namespace
}  // namespace office_test
