// The UNO bridge to one office over its private pipe, and how failures of
// calls over it become the program's errors.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include "platform/libreoffice/Watchdog.h"
#include "sheet/Spreadsheet.h"

namespace platform::libreoffice {

class OfficeBridge {
 public:
  // Connects once; throws css::connection::NoConnectException while the
  // office does not accept yet.
  OfficeBridge(const std::string& pipeName, std::chrono::milliseconds callTimeout);
  // Closes the connection; the office keeps running with its documents.
  ~OfficeBridge();
  OfficeBridge(const OfficeBridge&) = delete;
  OfficeBridge& operator=(const OfficeBridge&) = delete;

  // The office's component context, fetched under the watchdog.
  css::uno::Reference<css::uno::XComponentContext> RemoteContext();

  // Runs calls into the office under the watchdog and turns every failure
  // into an AutomationError.
  template <class Calls>
  auto Run(Calls&& calls) -> decltype(calls()) {
    ThrowIfClosed();
    try {
      Watchdog::Scope scope(watchdog_);
      return calls();
    } catch (const css::uno::Exception& e) {
      throw Translate(e);
    }
  }

  // Messages written to the office so far: calls and releases.
  std::uint64_t MessagesSent() const;
  // Whether a call waited too long and the watchdog closed the connection.
  bool TimedOut() const { return watchdog_.Expired(); }

 private:
  class CountingConnection;
  class DisposeListener;

  void ThrowIfClosed() const;
  // Only inside a handler of e.
  sheet::AutomationError Translate(const css::uno::Exception& e) const;
  sheet::AutomationError ClosedError() const;
  void Close();

  std::shared_ptr<std::atomic<bool>> closed_;
  std::shared_ptr<std::atomic<std::uint64_t>> messages_;
  css::uno::Reference<css::bridge::XBridge> bridge_;
  Watchdog watchdog_;
};

// The message of an error the office reports, trimmed like the automation
// errors of the original platform: no trailing blanks, control characters or
// full stops.
std::string TrimmedOfficeMessage(std::string message);

}  // namespace platform::libreoffice
