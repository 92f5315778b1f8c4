// One running LibreOffice Calc behind the spreadsheet interface.
//
// Every batch works on the office's current document (the one whose window
// was activated last, however it was opened) and on the sheet active in it
// when the batch starts. The office is ours: when a batch ends or the
// connection is released and the office holds nothing of the user's (no
// window, the start centre included, and no document, a hidden one or one
// being opened included), it is asked to terminate; if it agrees but has not
// ended within a few seconds, it is killed unless it holds something again.
// An office that refuses, or holds anything, is left running. An office that
// stopped answering (hung, or stopped by a signal) is killed at the release
// if it held nothing of the user's when last seen (our new workbook, untouched,
// is not the user's); otherwise its errors, and the release, say that it is
// left running, and where. The release never waits on a stopped office.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>

#include "platform/libreoffice/BatchProgress.h"
#include "platform/libreoffice/BatchSheet.h"
#include "platform/libreoffice/CellAccess.h"
#include "platform/libreoffice/OfficeBridge.h"
#include "platform/libreoffice/OfficeProcess.h"
#include "sheet/Spreadsheet.h"

namespace platform::libreoffice {

class CalcApplication : public sheet::SpreadsheetApplication {
 public:
  CalcApplication(OfficeProcess process, std::unique_ptr<OfficeBridge> bridge, std::int32_t blockRows);
  // Release() if it was not called, its message unsaid.
  ~CalcApplication() override;

  void Show() override;
  void AddWorkbook() override;
  // Starts a batch: the current document's selection and active sheet.
  std::int32_t SelectedRowCount() override;
  sheet::CellValue ReadCell(std::int32_t row, std::int32_t column) override;
  void WriteCell(std::int32_t row, std::int32_t column, std::string_view text) override;
  // Sends the batch's held-back writes and ends its progress.
  void BatchEnded() override;
  // Releases the connection; the office stays open with the user's work.
  void Release() override;

  const OfficeProcess& Process() const { return process_; }
  // Messages sent over the bridge so far, calls and releases.
  std::uint64_t BridgeMessages() const { return bridge_->MessagesSent(); }
  // The document that AddWorkbook made last, for what the interface lacks.
  css::uno::Reference<css::frame::XModel> Document() const { return document_; }
  css::uno::Reference<css::frame::XDesktop2> Desktop() const { return desktop_; }
  css::uno::Reference<css::uno::XComponentContext> Context() const { return context_; }
  // Whether we have ended the office, having found it holding nothing.
  bool OfficeEnded() const { return officeEnded_; }
  // Runs calls into the office under the watchdog, failures as
  // AutomationError; for what the interface lacks (files, sheets by name).
  template <class Calls>
  auto Call(Calls&& calls) -> decltype(calls()) {
    return Run(std::forward<Calls>(calls));
  }
  // Closes every document and ends the office, for whoever started it only
  // to use it for a while (tests, benchmarks).
  void Quit();

 private:
  template <class Calls>
  auto Run(Calls&& calls) -> decltype(calls()) {
    if (officeEnded_ || released_) throw sheet::NoAutomationObject();
    try {
      return bridge_->Run(std::forward<Calls>(calls));
    } catch (const sheet::AutomationError& e) {
      progress_.Drop();
      if (LeftUnanswered()) throw sheet::AutomationError(e.what() + LeftRunningNote());
      // The office's own error for a closed document's cells names a line of its source.
      if (BatchDocumentClosed()) throw sheet::NoAutomationObject();
      throw;
    }
  }
  // Whether the user has closed the document of the batch under way.
  bool BatchDocumentClosed();
  // Whether the office stopped answering with the user's work in it; then it
  // is never ended by us.
  bool LeftUnanswered() const { return userWorkSeen_ && bridge_->TimedOut(); }
  std::string LeftRunningNote() const;
  css::uno::Reference<css::frame::XModel> CurrentDocument();
  css::uno::Reference<css::sheet::XSpreadsheet> ActiveSheet(const css::uno::Reference<css::frame::XModel>& document);
  void FinishBatch();
  void ForgetBatch();
  // What the office holds, as far as we know now.
  enum class Holdings { Nothing, OwnWorkbook, UserWork, Unknown };
  Holdings LookAtOffice();
  Holdings WhatOfficeHolds();
  void EndOfficeIfEmpty();
  void ReleaseProxies();

  OfficeProcess process_;
  std::unique_ptr<OfficeBridge> bridge_;
  css::uno::Reference<css::uno::XComponentContext> context_;
  css::uno::Reference<css::frame::XDesktop2> desktop_;
  const std::int32_t blockRows_;
  bool visible_ = false;
  bool officeEnded_ = false;
  bool released_ = false;
  // Whether the office held something of the user's when we last looked: a
  // window or document other than our new workbook, that one once modified,
  // or a document we wrote into.
  bool userWorkSeen_ = false;
  css::uno::Reference<css::frame::XModel> document_;
  BatchProgress progress_;
  // While a batch runs: its document, its number formats and its sheet.
  css::uno::Reference<css::frame::XModel> batchDocument_;
  std::optional<ShownFormats> formats_;
  std::optional<BatchSheet> batch_;
};

}  // namespace platform::libreoffice
