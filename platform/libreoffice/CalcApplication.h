// One running LibreOffice Calc behind the spreadsheet interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>

#include "platform/libreoffice/BatchProgress.h"
#include "platform/libreoffice/OfficeBridge.h"
#include "platform/libreoffice/OfficeProcess.h"
#include "sheet/Spreadsheet.h"

namespace platform::libreoffice {

class CalcApplication : public sheet::SpreadsheetApplication {
 public:
  CalcApplication(OfficeProcess process, std::unique_ptr<OfficeBridge> bridge);
  // Releases the connection; the office stays open with the user's work.
  ~CalcApplication() override;

  void Show() override;
  void AddWorkbook() override;
  std::int32_t SelectedRowCount() override;
  sheet::CellValue ReadCell(std::int32_t row, std::int32_t column) override;
  void WriteCell(std::int32_t row, std::int32_t column, std::string_view text) override;

  const OfficeProcess& Process() const { return process_; }
  // Messages sent over the bridge so far, calls and releases.
  std::uint64_t BridgeMessages() const { return bridge_->MessagesSent(); }
  // The document that AddWorkbook made last, for what the interface lacks.
  css::uno::Reference<css::frame::XModel> Document() const { return document_; }
  // Closes our documents and ends the office, for whoever started it only to
  // use it for a while (tests, benchmarks).
  void Quit();

 private:
  template <class Calls>
  auto Run(Calls&& calls) -> decltype(calls());
  void RefreshView();
  css::uno::Reference<css::sheet::XSpreadsheet> ActiveSheet();
  css::uno::Reference<css::table::XCell> Cell(std::int32_t row, std::int32_t column);

  OfficeProcess process_;
  std::unique_ptr<OfficeBridge> bridge_;
  css::uno::Reference<css::frame::XDesktop2> desktop_;
  bool visible_ = false;
  css::uno::Reference<css::frame::XModel> document_;
  css::uno::Reference<css::sheet::XSpreadsheetView> view_;
  css::uno::Reference<css::frame::XFrame> frame_;
  BatchProgress progress_;
};

}  // namespace platform::libreoffice
