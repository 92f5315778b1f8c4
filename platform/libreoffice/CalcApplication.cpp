#include "platform/libreoffice/CalcApplication.h"

#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSheetCellRangeContainer.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include "platform/libreoffice/CellAccess.h"

namespace platform::libreoffice {

using sheet::AutomationError;
using sheet::CellValue;
using sheet::MethodNotSupported;
using sheet::NoAutomationObject;

namespace uno = css::uno;
using uno::Reference;
using uno::UNO_QUERY;

namespace {

std::int32_t RowCount(const css::table::CellRangeAddress& range) {
  return range.EndRow - range.StartRow + 1;
}

// The rows of a selection as the original automation server counts them: of
// several ranges, the first.
std::int32_t SelectionRows(const uno::Any& selection) {
  Reference<css::sheet::XCellRangeAddressable> range(selection, UNO_QUERY);
  if (range.is()) return RowCount(range->getRangeAddress());
  Reference<css::sheet::XSheetCellRangeContainer> ranges(selection, UNO_QUERY);
  if (ranges.is()) {
    uno::Sequence<css::table::CellRangeAddress> addresses = ranges->getRangeAddresses();
    if (addresses.hasElements()) return RowCount(addresses[0]);
  }
  throw MethodNotSupported("Rows");
}

}  // namespace

CalcApplication::CalcApplication(OfficeProcess process, std::unique_ptr<OfficeBridge> bridge)
    : process_(std::move(process)), bridge_(std::move(bridge)) {
  Reference<uno::XComponentContext> context = bridge_->RemoteContext();
  desktop_ = bridge_->Run([&] { return css::frame::Desktop::create(context); });
}

CalcApplication::~CalcApplication() {
  // Our proxies go first, while the bridge can still release them; then the
  // bridge itself. Nothing is closed in the office.
  try {
    bridge_->Run([&] {
      progress_.End();
      return 0;
    });
  } catch (const AutomationError&) {
  }
  progress_.Drop();
  frame_.clear();
  view_.clear();
  document_.clear();
  desktop_.clear();
  bridge_.reset();
}

template <class Calls>
auto CalcApplication::Run(Calls&& calls) -> decltype(calls()) {
  try {
    return bridge_->Run(std::forward<Calls>(calls));
  } catch (const AutomationError&) {
    progress_.Drop();
    throw;
  }
}

void CalcApplication::Show() {
  visible_ = true;
  if (!frame_.is()) return;
  Run([&] {
    frame_->getContainerWindow()->setVisible(true);
    return 0;
  });
}

void CalcApplication::AddWorkbook() {
  Run([&] {
    progress_.End();
    Reference<css::frame::XComponentLoader> loader(desktop_, uno::UNO_QUERY_THROW);
    uno::Sequence<css::beans::PropertyValue> arguments(1);
    arguments.getArray()[0] =
        css::beans::PropertyValue("Hidden", 0, uno::Any(!visible_), css::beans::PropertyState_DIRECT_VALUE);
    Reference<css::frame::XModel> document(
        loader->loadComponentFromURL("private:factory/scalc", "_blank", 0, arguments), UNO_QUERY);
    if (!document.is()) throw NoAutomationObject();
    // Ours from now on: the desktop's current component is empty whenever the
    // office's window lacks the focus.
    document_ = document;
    view_.clear();
    frame_.clear();
    RefreshView();
    if (visible_) frame_->getContainerWindow()->setVisible(true);
    return 0;
  });
}

// The document's current view, fetched anew when the one we had is gone
// (the user may have closed one of several windows of the document).
void CalcApplication::RefreshView() {
  if (!document_.is()) throw NoAutomationObject();
  Reference<css::frame::XController> controller = document_->getCurrentController();
  view_.set(controller, UNO_QUERY);
  if (!view_.is()) throw NoAutomationObject();
  frame_ = controller->getFrame();
}

Reference<css::sheet::XSpreadsheet> CalcApplication::ActiveSheet() {
  if (!view_.is()) RefreshView();
  Reference<css::sheet::XSpreadsheet> sheet = view_->getActiveSheet();
  if (!sheet.is()) {
    RefreshView();
    sheet = view_->getActiveSheet();
  }
  // A closed document has no sheet; never write into what is left of it.
  if (!sheet.is()) throw NoAutomationObject();
  return sheet;
}

Reference<css::table::XCell> CalcApplication::Cell(std::int32_t row, std::int32_t column) {
  Reference<css::table::XCell> cell = ActiveSheet()->getCellByPosition(column - 1, row - 1);
  if (!cell.is()) throw NoAutomationObject();
  return cell;
}

std::int32_t CalcApplication::SelectedRowCount() {
  return Run([&] {
    RefreshView();
    std::int32_t rows =
        SelectionRows(Reference<css::view::XSelectionSupplier>(view_, uno::UNO_QUERY_THROW)->getSelection());
    progress_.Begin(frame_, rows);
    return rows;
  });
}

CellValue CalcApplication::ReadCell(std::int32_t row, std::int32_t column) {
  return Run([&] {
    CellValue value = ReadCellValue(Cell(row, column));
    if (value.kind == CellValue::Kind::Empty)
      progress_.End();
    else
      progress_.Cell(row, column, false);
    return value;
  });
}

void CalcApplication::WriteCell(std::int32_t row, std::int32_t column, std::string_view text) {
  Run([&] {
    WriteCellText(Cell(row, column), text);
    progress_.Cell(row, column, true);
    return 0;
  });
}

void CalcApplication::Quit() {
  Run([&] {
    progress_.End();
    Reference<css::util::XCloseable> document(document_, UNO_QUERY);
    frame_.clear();
    view_.clear();
    document_.clear();
    try {
      if (document.is()) document->close(true);
    } catch (const css::uno::Exception&) {
      // Closed already, or it refuses: terminating ends it anyway.
    }
    desktop_->terminate();
    return 0;
  });
}

}  // namespace platform::libreoffice
