/*
 * Starts an office process, then tries its pipe again and again until the bridge connects, the
 * office ends or the start timeout passes. The bridge and the process then go into a
 * CalcApplication. Standard and UNO exceptions leave as CannotCreate, and once the office has
 * started it is killed first.
 */
#include "platform/libreoffice/CalcLauncher.h"

#include <filesystem>
#include <stdexcept>
#include <thread>

#include <com/sun/star/connection/NoConnectException.hpp>

#include "platform/libreoffice/OfficeText.h"

namespace platform::libreoffice {

using sheet::CannotCreate;

namespace {

const std::filesystem::path kProgramDir = PEREVOD_LIBREOFFICE_PROGRAM_DIR;
constexpr std::chrono::milliseconds kRetryInterval{50};

// Waits for the office to accept the bridge on its pipe.
std::unique_ptr<OfficeBridge> Connect(const OfficeProcess& office, const CalcOptions& options) {
  auto deadline = std::chrono::steady_clock::now() + options.startTimeout;
  for (;;) {
    try {
      return std::make_unique<OfficeBridge>(office.pipeName, options.callTimeout);
    } catch (const css::connection::NoConnectException&) {
    }
    // Asked after each refused attempt, so an office that died is reported with its last log line
    // instead of after the whole timeout.
    if (office.Ended()) {
      std::string why = office.LastLogLine();
      throw std::runtime_error("LibreOffice Calc quit while starting" + (why.empty() ? "" : ": " + why));
    }
    if (std::chrono::steady_clock::now() >= deadline)
      throw std::runtime_error("LibreOffice Calc did not accept a connection within " +
                         std::to_string(options.startTimeout.count() / 1000) + " s");
    std::this_thread::sleep_for(kRetryInterval);
  }
}

}  // namespace

std::unique_ptr<CalcApplication> CalcLauncher::Start() {
  OfficeProcess office;
  try {
    office = StartOffice(kProgramDir, options_);
  } catch (const std::exception& e) {
    throw CannotCreate(e.what());
  }
  try {
    std::unique_ptr<OfficeBridge> bridge = Connect(office, options_);
    // Without this mark the office's shell removes only the profile at the end and keeps the log
    // for Connect() to read.
    office.MarkConnected();
    return std::make_unique<CalcApplication>(office, std::move(bridge), options_.blockRows);
  } catch (const std::exception& e) {
    // Not usable: nothing of the user's is in it yet.
    office.Kill();
    throw CannotCreate(e.what());
  } catch (const css::uno::Exception& e) {
    // UNO exceptions do not derive from std::exception, so they need a handler of their own.
    office.Kill();
    throw CannotCreate(Utf8(e.Message));
  }
}

}  // namespace platform::libreoffice
