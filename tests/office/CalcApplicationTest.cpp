// The spreadsheet operations against a real Calc.
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/util/NumberFormat.hpp>
#include <com/sun/star/util/XNumberFormatTypes.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/drawing/XShapes.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSheetCellRangeContainer.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "tests/office/OfficeFixture.h"
#include "tests/office/Uno.h"

namespace office_test {
namespace {

using sheet::CellValue;
using Kind = sheet::CellValue::Kind;

void SelectInView(CalcApplication& app, const uno::Any& what) {
  uno::Reference<css::view::XSelectionSupplier> view(app.Document()->getCurrentController(),
                                                     uno::UNO_QUERY_THROW);
  ASSERT_TRUE(view->select(what));
}

uno::Any Ranges(CalcApplication& app, const std::vector<std::string>& names) {
  uno::Reference<css::lang::XMultiServiceFactory> factory(app.Document(), uno::UNO_QUERY_THROW);
  uno::Reference<css::sheet::XSheetCellRangeContainer> ranges(
      factory->createInstance(Ou("com.sun.star.sheet.SheetCellRanges")), uno::UNO_QUERY_THROW);
  for (const std::string& name : names) {
    uno::Reference<css::sheet::XCellRangeAddressable> range(
        FirstSheet(app)->getCellRangeByName(Ou(name)), uno::UNO_QUERY_THROW);
    ranges->addRangeAddress(range->getRangeAddress(), false);
  }
  return uno::Any(ranges);
}

uno::Any Shape(CalcApplication& app) {
  uno::Reference<css::lang::XMultiServiceFactory> factory(app.Document(), uno::UNO_QUERY_THROW);
  uno::Reference<css::drawing::XShape> shape(
      factory->createInstance(Ou("com.sun.star.drawing.RectangleShape")), uno::UNO_QUERY_THROW);
  shape->setSize(css::awt::Size(2000, 1000));
  uno::Reference<css::drawing::XDrawPagesSupplier> pages(app.Document(), uno::UNO_QUERY_THROW);
  uno::Reference<css::drawing::XShapes> page(pages->getDrawPages()->getByIndex(0), uno::UNO_QUERY_THROW);
  page->add(shape);
  return uno::Any(shape);
}

using OpenTest = OfficeTest;

TEST_F(OpenTest, GivesAnEmptyWorkbookWithTheCursorCellSelected) {
  CalcApplication& app = Open();
  EXPECT_TRUE(app.Document().is());
  EXPECT_EQ(app.ReadCell(1, 1).kind, Kind::Empty);
  EXPECT_EQ(app.SelectedRowCount(), 1);
  // A second instance is independent of the first.
  CalcApplication& second = Open();
  second.WriteCell(1, 1, "7");
  EXPECT_EQ(second.ReadCell(1, 1).number, 7);
  EXPECT_EQ(app.ReadCell(1, 1).kind, Kind::Empty);
}

TEST_F(OfficeTest, RowCountOfTheSelection) {
  CalcApplication& app = Open();
  struct Case {
    const char* what;
    std::vector<std::string> ranges;
    std::int32_t rows;
  };
  const Case cases[] = {
      {"a range", {"B5:D7"}, 3},
      {"one cell", {"C9"}, 1},
      // The rows from the first of every range to the last of every range,
      // as Calc splits one the user dragged over filtered rows.
      {"several ranges", {"A2:A5", "C1:C9"}, 9},
      {"several ranges, the longest first", {"E1:E30", "A2:A3"}, 30},
      {"ranges split by filtered rows", {"B1:C2", "B4:C4", "B7:C8"}, 8},
      {"a whole column", {"A1:A1048576"}, 1048576},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.ranges.size() == 1)
      SelectInView(app, uno::Any(FirstSheet(app)->getCellRangeByName(Ou(c.ranges[0]))));
    else
      SelectInView(app, Ranges(app, c.ranges));
    EXPECT_EQ(app.SelectedRowCount(), c.rows);
  }
}

TEST_F(OfficeTest, ASelectionThatIsNoRangeHasNoRows) {
  CalcApplication& app = Open();
  SelectInView(app, Shape(app));
  try {
    app.SelectedRowCount();
    FAIL() << "a shape has rows";
  } catch (const sheet::AutomationError& e) {
    EXPECT_STREQ(e.what(), "Method 'Rows' not supported by automation object");
  }
}

TEST_F(OfficeTest, CellsReadAsValuesAndWrittenAsOurText) {
  CalcApplication& app = Open();
  struct Case {
    const char* written;  // through WriteCell
    const char* formula;  // or straight into the sheet, as a user types it
    CellValue expected;
  };
  const Case cases[] = {
      {"55.1359311333", nullptr, {Kind::Number, 55.1359311333, {}}},
      {"-12.5", nullptr, {Kind::Number, -12.5, {}}},
      {"6113203.45", nullptr, {Kind::Number, 6113203.45, {}}},
      {"1E-5", nullptr, {Kind::Number, 1e-5, {}}},
      {"abc", nullptr, {Kind::Text, 0, "abc"}},
      {"Привет", nullptr, {Kind::Text, 0, "Привет"}},
      // Our writes never become formulas.
      {"=1+1", nullptr, {Kind::Text, 0, "=1+1"}},
      {nullptr, "=1/3", {Kind::Number, 1.0 / 3, {}}},
      {nullptr, "=\"55.\"&\"5\"", {Kind::Text, 0, "55.5"}},
      {nullptr, "=1/0", {Kind::Text, 0, "#DIV/0!"}},
      {nullptr, "", {Kind::Empty, 0, {}}},
  };
  std::int32_t row = 0;
  for (const Case& c : cases) {
    ++row;
    SCOPED_TRACE(c.written ? c.written : c.formula);
    if (c.written)
      app.WriteCell(row, 2, c.written);
    else
      FirstSheet(app)->getCellByPosition(1, row - 1)->setFormula(Ou(c.formula));
    CellValue read = app.ReadCell(row, 2);
    EXPECT_EQ(read.kind, c.expected.kind);
    EXPECT_EQ(read.number, c.expected.number);
    EXPECT_EQ(read.text, c.expected.text);
  }
}

TEST_F(OfficeTest, NumbersAreExactUnderARussianLocale) {
  CalcOptions options = HeadlessOptions();
  options.environment = {"LC_ALL=ru_RU.UTF-8", "LANG=ru_RU.UTF-8"};
  CalcApplication& app = Open(options);
  app.WriteCell(3, 1, "55.1359311333");
  // The sheet shows it with a decimal comma; the value itself is read, and
  // the batch layer writes its digits with ".".
  uno::Reference<css::text::XTextRange> shown(FirstSheet(app)->getCellByPosition(0, 2),
                                             uno::UNO_QUERY_THROW);
  EXPECT_EQ(Utf8(shown->getString()), "55,1359311333");
  CellValue read = app.ReadCell(3, 1);
  EXPECT_EQ(read.kind, Kind::Number);
  EXPECT_EQ(read.number, std::strtod("55.1359311333", nullptr));
}

// What a batch reads from each kind of cell, under the user's locale.
class CellKindsTest : public OfficeTest, public testing::WithParamInterface<const char*> {};

TEST_P(CellKindsTest, ABatchReadsValuesAndTheTextOfDatesTimesAndTruthValues) {
  CalcOptions options = HeadlessOptions();
  options.environment = {std::string("LC_ALL=") + GetParam(), std::string("LANG=") + GetParam()};
  CalcApplication& app = Open(options);
  uno::Reference<css::sheet::XSpreadsheet> sheet = FirstSheet(app);
  uno::Reference<css::util::XNumberFormats> formats =
      uno::Reference<css::util::XNumberFormatsSupplier>(app.Document(), uno::UNO_QUERY_THROW)->getNumberFormats();
  auto formatted = [&](sal_Int16 type) {
    return uno::Reference<css::util::XNumberFormatTypes>(formats, uno::UNO_QUERY_THROW)->getStandardFormat(type, css::lang::Locale());
  };
  struct Case {
    const char* what;
    const char* formula;
    sal_Int16 format;  // a standard format of this type; 0 for none
    Kind kind;
    double number;     // of a number cell
  };
  namespace type = css::util::NumberFormat;
  const Case cases[] = {
      {"a number", "55.1359311333", 0, Kind::Number, 55.1359311333},
      {"a formula's number", "=1/3", 0, Kind::Number, 1.0 / 3},
      {"a text", "abc", 0, Kind::Text, 0},
      {"a formula's text", "=\"55.\"&\"5\"", 0, Kind::Text, 0},
      {"an error", "=1/0", 0, Kind::Text, 0},
      {"a date", "45424", type::DATE, Kind::Text, 0},
      {"a time", "0.5", type::TIME, Kind::Text, 0},
      {"a truth value", "=1=1", type::LOGICAL, Kind::Text, 0},
      {"a number in percent", "0.25", type::PERCENT, Kind::Number, 0.25},
      {"an empty cell", "", 0, Kind::Empty, 0},
  };
  const int rows = static_cast<int>(std::size(cases));
  for (int r = 0; r < rows; ++r) {
    uno::Reference<css::table::XCell> cell = sheet->getCellByPosition(2, r);
    cell->setFormula(Ou(cases[r].formula));
    if (cases[r].format != 0)
      uno::Reference<css::beans::XPropertySet>(cell, uno::UNO_QUERY_THROW)
          ->setPropertyValue("NumberFormat", uno::Any(formatted(cases[r].format)));
  }
  office_test::Select(app.Document(), "A1:A" + std::to_string(rows));
  ASSERT_EQ(app.SelectedRowCount(), rows);
  for (int r = 0; r < rows; ++r) {
    SCOPED_TRACE(cases[r].what);
    const std::string shown =
        Utf8(uno::Reference<css::text::XTextRange>(sheet->getCellByPosition(2, r), uno::UNO_QUERY_THROW)->getString());
    CellValue read = app.ReadCell(r + 1, 3);
    EXPECT_EQ(read.kind, cases[r].kind);
    if (read.kind == Kind::Number)
      EXPECT_EQ(read.number, cases[r].number);
    else
      EXPECT_EQ(read.text, shown);
  }
  app.BatchEnded();
}

INSTANTIATE_TEST_SUITE_P(Locales, CellKindsTest, testing::Values("C.UTF-8", "ru_RU.UTF-8"));

TEST_F(OfficeTest, ABatchStaysOnTheSheetItStartedOn) {
  CalcApplication& app = Open();
  uno::Reference<css::sheet::XSpreadsheetView> view(app.Document()->getCurrentController(), uno::UNO_QUERY_THROW);
  uno::Reference<css::sheet::XSpreadsheets> sheets =
      uno::Reference<css::sheet::XSpreadsheetDocument>(app.Document(), uno::UNO_QUERY_THROW)->getSheets();
  sheets->insertNewByName("Second", 1);
  FirstSheet(app)->getCellByPosition(0, 0)->setFormula("7");
  ASSERT_EQ(app.SelectedRowCount(), 1);
  view->setActiveSheet(SheetOf(app.Document(), 1));
  EXPECT_EQ(app.ReadCell(1, 1).number, 7);
  app.WriteCell(1, 4, "8");
  app.BatchEnded();
  EXPECT_EQ(FirstSheet(app)->getCellByPosition(3, 0)->getValue(), 8);
  EXPECT_EQ(SheetOf(app.Document(), 1)->getCellByPosition(3, 0)->getType(), css::table::CellContentType_EMPTY);
}

}  // namespace
}  // namespace office_test
