// Both batch commands through Calc leave the sheet as the row-by-row loop
// leaves the built-in sheet, with the same digits.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/FilterOperator.hpp>
#include <com/sun/star/sheet/TableFilterField.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSheetCellRangeContainer.hpp>
#include <com/sun/star/sheet/XSheetFilterDescriptor.hpp>
#include <com/sun/star/sheet/XSheetFilterable.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/util/CellProtection.hpp>
#include <com/sun/star/util/XProtectable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include "geodesy/DatumChain.h"
#include "geodesy/Faults.h"
#include "geodesy/NumberText.h"
#include "sheet/BatchFrame.h"
#include "sheet/FixedRowSettings.h"
#include "sheet/RowConversions.h"
#include "sheet/SheetColumn.h"
#include "sheet/SpreadsheetConnection.h"
#include "tests/office/OfficeFixture.h"
#include "tests/office/SameCells.h"
#include "tests/office/Uno.h"
#include "tests/support/InMemoryRow.h"
#include "tests/support/InMemorySpreadsheet.h"

namespace office_test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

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

class OfficeBatchTest : public OfficeTest {
 protected:
  // Runs a batch on the office's current document; the error it ended with, or "".
  std::string RunOnCalc(CalcApplication& app, sheet::RowConversion convert) {
    sheet::SpreadsheetConnection connection(std::make_unique<Borrowed>(app, written_));
    return RunOn(connection, convert);
  }
  // The same batch on the in-memory sheet.
  std::string RunOnMemory(InMemorySpreadsheet& memory, sheet::RowConversion convert) {
    sheet::SpreadsheetConnection connection(std::make_unique<Borrowed>(memory, memoryWritten_));
    return RunOn(connection, convert);
  }
  std::string RunOn(sheet::SpreadsheetConnection& connection, sheet::RowConversion convert) {
    try {
      sheet::RunBatch(connection, [] {}, convert, settings_);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }

  sheet::FixedRowSettings settings_{63};
  std::map<std::pair<int, int>, std::string> written_, memoryWritten_;
};

const char* const kInputs[][3] = {
    {"55.1359311333", "61.6953231722", "193.944"},
    {"43.5", "60.25", "0"},
    {"-33.8", "65.9", "1200.5"},
};
constexpr int kRows = 3;

TEST_F(OfficeBatchTest, BothCommandsWriteTheDigitsOfTheBuiltInSheet) {
  CalcApplication& app = Open();
  InMemoryRow expected[kRows];
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < 3; ++c) {
      app.WriteCell(r + 1, c + 1, kInputs[r][c]);
      expected[r].cells[c + 1] = kInputs[r][c];
    }
  // Only the row count of the selection matters.
  Select(app.Document(), "E5:F7");

  auto check = [&](int firstColumn, int lastColumn) {
    for (int r = 0; r < kRows; ++r)
      for (int c = firstColumn; c <= lastColumn; ++c) {
        SCOPED_TRACE("row " + std::to_string(r + 1) + ", column " + std::to_string(c));
        EXPECT_EQ((written_[{r + 1, c}]), expected[r].cells[c]);
        // And the sheet holds the number that text denotes.
        sheet::CellValue cell = app.ReadCell(r + 1, c);
        ASSERT_EQ(cell.kind, sheet::CellValue::Kind::Number);
        EXPECT_EQ(cell.number, static_cast<double>(geodesy::ParseNumber(expected[r].cells[c])));
      }
  };

  EXPECT_EQ(RunOnCalc(app, sheet::ConvertWgsToSk42Row), "");
  for (InMemoryRow& row : expected) sheet::ConvertWgsToSk42Row(row, settings_);
  check(4, 8);
  EXPECT_EQ(app.ReadCell(4, 4).kind, sheet::CellValue::Kind::Empty);

  EXPECT_EQ(RunOnCalc(app, sheet::ConvertPlaneToWgsRow), "");
  for (InMemoryRow& row : expected) sheet::ConvertPlaneToWgsRow(row, settings_);
  check(1, 5);
}

TEST_F(OfficeBatchTest, AWholeColumnStopsAtTheFirstEmptyRow) {
  CalcApplication& app = Open();
  for (int c = 0; c < 3; ++c) app.WriteCell(1, c + 1, kInputs[0][c]);
  Select(app.Document(), "A1:A1048576");
  EXPECT_EQ(RunOnCalc(app, sheet::ConvertWgsToSk42Row), "'' is not a valid floating point value");
  EXPECT_EQ(app.ReadCell(1, 8).kind, sheet::CellValue::Kind::Number);
  EXPECT_EQ(app.ReadCell(2, 4).kind, sheet::CellValue::Kind::Empty);
}

// Typed numbers give in Calc the texts that the same digits give as text,
// also where a number's double differs from the extended reading of its digits.
TEST_F(OfficeBatchTest, TypedPlaneNumbersGiveTheTextsOfTheirDigits) {
  constexpr int kPoints = 5000;
  CalcApplication& app = Open();
  std::mt19937_64 random(13);
  std::uniform_real_distribution<double> x(-5e6, 8e6), y(1e5, 9e5), h(-500, 9000);
  Rows typed = {{"2368", "-4382850.4", "554371.99"}};
  auto digits = [](const char* format, double v) {
    char text[32];
    std::snprintf(text, sizeof text, format, v);
    return std::string(text);
  };
  while (typed.size() < kPoints) typed.push_back({digits("%.1f", h(random)), digits("%.2f", x(random)), digits("%.2f", y(random))});
  Type(FirstSheet(app), 1, 6, typed);
  Select(app.Document(), "A1:A" + std::to_string(kPoints));

  EXPECT_EQ(RunOnCalc(app, sheet::ConvertPlaneToWgsRow), "");
  int differing = 0;
  for (int r = 1; r <= kPoints; ++r) {
    InMemoryRow row;
    for (int c = 0; c < 3; ++c) row.cells[6 + c] = typed[r - 1][c];
    sheet::ConvertPlaneToWgsRow(row, settings_);
    for (int c = 1; c <= 5; ++c)
      if (written_[{r, c}] != row.cells[c] && ++differing <= 5)
        ADD_FAILURE() << "row " << r << ", column " << c << ": " << written_[{r, c}] << " instead of " << row.cells[c];
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ((written_[{1, 4}]), "-39.5771651542682");
}

// A failure at any row leaves Calc as the row-by-row loop leaves the
// in-memory sheet: earlier rows complete, the failing row as far as it got,
// later rows and the columns beyond the layout untouched.
TEST_F(OfficeBatchTest, AFailureLeavesTheSheetAsTheRowByRowLoopDoes) {
  constexpr int kBlock = 16, kSelected = 40, kFilled = 42, kColumns = 10;
  CalcOptions options = HeadlessOptions();
  options.blockRows = kBlock;
  CalcApplication& app = Open(options);
  Select(app.Document(), "C1:C" + std::to_string(kSelected));
  struct Case {
    const char* what;
    sheet::RowConversion convert;
    int badRow;
    int badColumn;  // WGS B stops a row before any write; SK-42 H after two
  };
  const Case cases[] = {
      {"the first row", sheet::ConvertWgsToSk42Row, 1, 1},
      {"the last row of a block", sheet::ConvertWgsToSk42Row, kBlock, 1},
      {"the first row of a block", sheet::ConvertWgsToSk42Row, kBlock + 1, 2},
      {"the middle of a block, part of the row written", sheet::ConvertPlaneToWgsRow, kBlock + 8, 6},
      {"the last row, part of it written", sheet::ConvertPlaneToWgsRow, kSelected, 6},
      {"no row", sheet::ConvertPlaneToWgsRow, 0, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rows rows;
    auto memory = std::make_unique<InMemorySpreadsheet>();
    memory->selectedRows = kSelected;
    for (int r = 1; r <= kFilled; ++r) {
      const std::string b = geodesy::FormatGeneral(50 + r * 0.0123L), l = geodesy::FormatGeneral(60 + r * 0.031L);
      std::vector<std::string> row = {b, l, "150.5", "old", "old", "120.25", geodesy::FormatFixed(6e6L + r * 1000.5L, 10, 2),
                                      geodesy::FormatFixed(4e5L + r * 700.25L, 11, 2), "note", std::to_string(r)};
      if (r == c.badRow) row[c.badColumn - 1] = "abc";
      for (int column = 1; column <= kColumns; ++column) memory->SetText(r, column, row[column - 1]);
      rows.push_back(row);
    }
    Type(FirstSheet(app), 1, 1, rows);
    const std::string expectedError = RunOnMemory(*memory, c.convert);
    EXPECT_EQ(RunOnCalc(app, c.convert), expectedError);
    EXPECT_EQ(expectedError.empty(), c.badRow == 0);
    ExpectSameCells(FirstSheet(app), *memory, kFilled, kColumns);
  }
}

// A row hidden or filtered out inside the selection counts as selected: Calc
// splits a selection around filtered rows, and the batch converts the rows
// from the selection's first to its last, as the user selected them.
TEST_F(OfficeBatchTest, AHiddenOrFilteredRowInsideTheSelectionIsConverted) {
  const Rows points = {{"55.1359311333", "61.6953231722", "193.944"},
                       {"43.5", "60.25", "0"},
                       {"-33.8", "65.9", "1200.5"},
                       {"50", "62", "100"}};
  InMemorySpreadsheet expected;
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 3; ++c) expected.SetText(r, c, points[r - 1][c - 1]);
  expected.selectedRows = 4;
  ASSERT_EQ(RunOnMemory(expected, sheet::ConvertWgsToSk42Row), "");
  for (const bool filtered : {false, true}) {
    SCOPED_TRACE(filtered ? "filtered" : "hidden");
    CalcApplication& app = Open();
    const uno::Reference<css::sheet::XSpreadsheet> sheet = FirstSheet(app);
    Type(sheet, 1, 1, points);
    if (filtered) {
      uno::Reference<css::sheet::XSheetFilterable> range(sheet->getCellRangeByName("A1:C4"), uno::UNO_QUERY_THROW);
      uno::Reference<css::sheet::XSheetFilterDescriptor> filter = range->createFilterDescriptor(true);
      uno::Reference<css::beans::XPropertySet>(filter, uno::UNO_QUERY_THROW)
          ->setPropertyValue("ContainsHeader", uno::Any(false));
      css::sheet::TableFilterField field;
      field.Field = 0;
      field.Operator = css::sheet::FilterOperator_NOT_EQUAL;
      field.IsNumeric = true;
      field.NumericValue = -33.8;
      filter->setFilterFields(uno::Sequence<css::sheet::TableFilterField>(&field, 1));
      range->filter(filter);
      // What Calc makes of A1:A4 dragged over the filtered row 3.
      uno::Reference<css::lang::XMultiServiceFactory> factory(app.Document(), uno::UNO_QUERY_THROW);
      uno::Reference<css::sheet::XSheetCellRangeContainer> selection(
          factory->createInstance("com.sun.star.sheet.SheetCellRanges"), uno::UNO_QUERY_THROW);
      for (const char* part : {"A1:A2", "A4"})
        selection->addRangeAddress(
            uno::Reference<css::sheet::XCellRangeAddressable>(sheet->getCellRangeByName(Ou(part)), uno::UNO_QUERY_THROW)
                ->getRangeAddress(),
            false);
      uno::Reference<css::view::XSelectionSupplier>(app.Document()->getCurrentController(), uno::UNO_QUERY_THROW)
          ->select(uno::Any(selection));
    } else {
      uno::Reference<css::beans::XPropertySet>(
          uno::Reference<css::table::XColumnRowRange>(sheet, uno::UNO_QUERY_THROW)->getRows()->getByIndex(2),
          uno::UNO_QUERY_THROW)
          ->setPropertyValue("IsVisible", uno::Any(false));
      Select(app.Document(), "A1:A4");
    }
    EXPECT_EQ(RunOnCalc(app, sheet::ConvertWgsToSk42Row), "");
    ExpectSameCells(sheet, expected, 4, 8);
  }
}

// A protected sheet's locked cells are refused with Calc's reason, as typing
// into them is; the cells the user unlocked are written.
TEST_F(OfficeBatchTest, AProtectedSheetIsRefusedWhereItsCellsAreLocked) {
  for (const bool outputsUnlocked : {false, true}) {
    SCOPED_TRACE(outputsUnlocked ? "the outputs unlocked" : "every cell locked");
    CalcApplication& app = Open();
    const uno::Reference<css::sheet::XSpreadsheet> sheet = FirstSheet(app);
    Type(sheet, 1, 1, {{kInputs[0][0], kInputs[0][1], kInputs[0][2]}, {kInputs[1][0], kInputs[1][1], kInputs[1][2]}});
    if (outputsUnlocked) {
      css::util::CellProtection unlocked;
      unlocked.IsLocked = false;
      uno::Reference<css::beans::XPropertySet>(sheet->getCellRangeByName("D1:H2"), uno::UNO_QUERY_THROW)
          ->setPropertyValue("CellProtection", uno::Any(unlocked));
    }
    uno::Reference<css::util::XProtectable>(sheet, uno::UNO_QUERY_THROW)->protect("");
    Select(app.Document(), "A1:A2");
    EXPECT_EQ(RunOnCalc(app, sheet::ConvertWgsToSk42Row), outputsUnlocked ? "" : "Protected cells can not be modified");
    using Kind = sheet::CellValue::Kind;
    const Kind written = outputsUnlocked ? Kind::Number : Kind::Empty;
    EXPECT_EQ(app.ReadCell(1, 4).kind, written);
    EXPECT_EQ(app.ReadCell(2, 8).kind, written);
  }
}

// An input formula sees what the batch wrote in earlier rows, as it does when
// the rows are read one cell at a time.
TEST_F(OfficeBatchTest, AnInputFormulaSeesTheRowsWrittenBeforeIt) {
  CalcApplication& app = Open();
  Type(FirstSheet(app), 1, 1, {{"55.1359311333", "61.6953231722", "193.944"}, {"=D1", "=E1", "=F1"}});
  Select(app.Document(), "A1:A2");
  EXPECT_EQ(RunOnCalc(app, sheet::ConvertWgsToSk42Row), "");
  InMemoryRow second({written_[{1, sheet::Sk42B}], written_[{1, sheet::Sk42L}], written_[{1, sheet::Sk42H}]});
  sheet::ConvertWgsToSk42Row(second, settings_);
  for (int c = sheet::Sk42B; c <= sheet::PlaneY; ++c) EXPECT_EQ((written_[{2, c}]), second.cells[c]) << "column " << c;
}

// The batch works on the document the user looks at, however it was opened.
TEST_F(OfficeBatchTest, ConvertsTheCurrentDocumentHoweverItWasOpened) {
  CalcApplication& app = Open();
  const std::filesystem::path directory = std::filesystem::path(app.Process().directory);
  uno::Reference<css::frame::XComponentLoader> loader(app.Desktop(), uno::UNO_QUERY_THROW);
  const Rows points = {{"55.1359311333", "61.6953231722", "193.944"}, {"43.5", "60.25", "0"}};
  auto save = [&](const char* name, const char* filter) {
    uno::Reference<css::frame::XModel> document(
        loader->loadComponentFromURL("private:factory/scalc", "_blank", 0, Property("Hidden", uno::Any(true))),
        uno::UNO_QUERY_THROW);
    Type(SheetOf(document), 1, 1, points);
    const std::string url = "file://" + (directory / name).string();
    uno::Reference<css::frame::XStorable>(document, uno::UNO_QUERY_THROW)
        ->storeToURL(Ou(url), Property("FilterName", uno::Any(Ou(filter))));
    uno::Reference<css::util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true);
    return url;
  };
  const std::string ods = save("points.ods", "calc8"), xlsx = save("points.xlsx", "Calc Office Open XML");
  InMemorySpreadsheet expected;
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 3; ++c) expected.SetText(r, c, points[r - 1][c - 1]);
  expected.selectedRows = 2;
  ASSERT_EQ(RunOnMemory(expected, sheet::ConvertWgsToSk42Row), "");
  InMemorySpreadsheet untouched;
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 3; ++c) untouched.SetText(r, c, points[r - 1][c - 1]);

  auto open = [&](const std::string& url, const char* target) {
    uno::Reference<css::frame::XModel> document(loader->loadComponentFromURL(Ou(url), Ou(target), 0, {}),
                                                uno::UNO_QUERY_THROW);
    Select(document, "A1:B2");
    // The batch takes the document of the window activated last, and the
    // window system activates a new window in its own time.
    EXPECT_TRUE(WaitFor([&] { return app.Desktop()->getCurrentComponent() == document; },
                        std::chrono::seconds(60)))
        << "the window of " << url << " was never activated";
    return document;
  };
  // Each check clears what the batch wrote, so that a later batch that went
  // to this document would show.
  auto expectConverted = [&](const uno::Reference<css::frame::XModel>& document) {
    ExpectSameCells(SheetOf(document), expected, 2, 8);
    uno::Reference<css::sheet::XSheetOperation>(SheetOf(document)->getCellRangeByName("D1:H2"), uno::UNO_QUERY_THROW)
        ->clearContents(css::sheet::CellFlags::VALUE | css::sheet::CellFlags::STRING);
  };
  // File > Open: the file replaces the empty "Untitled 1" in its window.
  uno::Reference<css::frame::XModel> fromOds = open(ods, "_default");
  EXPECT_EQ(RunOnCalc(app, sheet::ConvertWgsToSk42Row), "");
  expectConverted(fromOds);
  // File > Open once more: a window of its own, as the first is changed now.
  uno::Reference<css::frame::XModel> fromXlsx = open(xlsx, "_default");
  EXPECT_EQ(RunOnCalc(app, sheet::ConvertWgsToSk42Row), "");
  expectConverted(fromXlsx);
  // File > New.
  uno::Reference<css::frame::XModel> created = open("private:factory/scalc", "_blank");
  Type(SheetOf(created), 1, 1, points);
  EXPECT_EQ(RunOnCalc(app, sheet::ConvertWgsToSk42Row), "");
  expectConverted(created);
  ExpectSameCells(SheetOf(fromOds), untouched, 2, 8);
  ExpectSameCells(SheetOf(fromXlsx), untouched, 2, 8);
}

}  // namespace
}  // namespace office_test
