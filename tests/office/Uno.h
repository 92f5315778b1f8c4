// What the office tests need to look at and fill a document themselves.
#pragma once

#include <string>
#include <vector>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <rtl/ustring.hxx>

#include "platform/libreoffice/CalcApplication.h"

namespace office_test {

namespace uno = css::uno;

// The length is passed explicitly, so the text needs no terminator and a NUL inside it would be
// kept.
inline rtl::OUString Ou(const std::string& text) {
  return rtl::OUString(text.data(), static_cast<sal_Int32>(text.size()), RTL_TEXTENCODING_UTF8);
}

// The converted bytes live in a temporary that lasts until the end of the return statement, long
// enough for the std::string to copy them.
inline std::string Utf8(const rtl::OUString& text) {
  return rtl::OUStringToOString(text, RTL_TEXTENCODING_UTF8).getStr();
}

// The index counts from 0. Each query throws instead of giving an empty reference, so a document
// that is no spreadsheet fails here and not at a later call on null.
inline uno::Reference<css::sheet::XSpreadsheet> SheetOf(const uno::Reference<css::frame::XModel>& document,
                                                        int index = 0) {
  uno::Reference<css::sheet::XSpreadsheetDocument> spreadsheet(document, uno::UNO_QUERY_THROW);
  uno::Reference<css::container::XIndexAccess> sheets(spreadsheet->getSheets(), uno::UNO_QUERY_THROW);
  return uno::Reference<css::sheet::XSpreadsheet>(sheets->getByIndex(index), uno::UNO_QUERY_THROW);
}

inline uno::Reference<css::sheet::XSpreadsheet> FirstSheet(platform::libreoffice::CalcApplication& app) {
  return SheetOf(app.Document());
}

// Rows of texts from (row, column), counted from 1, entered as a user types
// them: numbers become numbers; "" leaves a cell empty.
inline void Type(const uno::Reference<css::sheet::XSpreadsheet>& sheet, int row, int column,
                 const std::vector<std::vector<std::string>>& rows) {
  // The rows must form a non-empty rectangle: the width of the target range is taken from rows[0],
  // and setFormulaArray accepts only an array of exactly the range's size.
  uno::Sequence<uno::Sequence<rtl::OUString>> texts(static_cast<sal_Int32>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    uno::Sequence<rtl::OUString> line(static_cast<sal_Int32>(rows[r].size()));
    for (std::size_t c = 0; c < rows[r].size(); ++c) line.getArray()[c] = Ou(rows[r][c]);
    texts.getArray()[r] = line;
  }
  // Positions are column first, counted from 0, with both ends included. Two rows of three texts
  // at row 2, column 3 give the range (2, 1, 4, 2), which is C2:E3.
  uno::Reference<css::sheet::XCellRangeFormula>(
      sheet->getCellRangeByPosition(column - 1, row - 1, column - 1 + static_cast<sal_Int32>(rows[0].size()) - 1,
                                    row - 1 + static_cast<sal_Int32>(rows.size()) - 1),
      uno::UNO_QUERY_THROW)
      ->setFormulaArray(texts);
}

// The cells of rows 1..rows, columns 1..columns as data (numbers, texts).
inline uno::Sequence<uno::Sequence<uno::Any>> Data(const uno::Reference<css::sheet::XSpreadsheet>& sheet, int rows,
                                                   int columns) {
  // The range starts at A1 and its end is inclusive, hence the - 1. The cell at row r, column c of
  // the sheet is found at [r - 1][c - 1] of the result.
  return uno::Reference<css::sheet::XCellRangeData>(sheet->getCellRangeByPosition(0, 0, columns - 1, rows - 1),
                                                    uno::UNO_QUERY_THROW)
      ->getDataArray();
}

// Selection belongs to the view, not to the document's data, so the document needs a current
// controller. The range, such as "B2:D4", is looked up on the sheet active in that view.
inline void Select(const uno::Reference<css::frame::XModel>& document, const std::string& range) {
  uno::Reference<css::view::XSelectionSupplier> view(document->getCurrentController(), uno::UNO_QUERY_THROW);
  uno::Reference<css::sheet::XSpreadsheetView> sheetView(view, uno::UNO_QUERY_THROW);
  view->select(uno::Any(sheetView->getActiveSheet()->getCellRangeByName(Ou(range))));
}

// A list of one property, in the form in which UNO calls take named arguments. The name must be
// plain ASCII.
inline uno::Sequence<css::beans::PropertyValue> Property(const char* name, const uno::Any& value) {
  uno::Sequence<css::beans::PropertyValue> properties(1);
  properties.getArray()[0] = css::beans::PropertyValue(rtl::OUString::createFromAscii(name), 0, value,
                                                       css::beans::PropertyState_DIRECT_VALUE);
  return properties;
}

}  // namespace office_test
