#include "platform/libreoffice/OfficeBridge.h"

#include <pthread.h>
#include <signal.h>

#include <cstdlib>

#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/XConnection.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XEventListener.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/exc_hlp.hxx>
#include <cppuhelper/implbase1.hxx>
#include <rtl/ustring.hxx>

#include "platform/libreoffice/OfficeText.h"

namespace platform::libreoffice {

using sheet::AutomationError;
using sheet::NoAutomationObject;

using rtl::OUString;

namespace uno = css::uno;
using uno::Reference;

namespace {

// One local UNO context for the process, for the bridges only. It needs the
// office's bootstrap file before the first call, or that call crashes.
Reference<uno::XComponentContext> LocalContext() {
  static Reference<uno::XComponentContext>* context = [] {
    setenv("URE_BOOTSTRAP", "vnd.sun.star.pathname:" PEREVOD_LIBREOFFICE_PROGRAM_DIR "/fundamentalrc", 1);
    // Lives as long as the process: the UNO runtime does not survive being
    // torn down during static destruction.
    return new Reference<uno::XComponentContext>(cppu::defaultBootstrap_InitialComponentContext());
  }();
  return *context;
}

// While it lives, SIGPIPE is blocked on this thread, and so in the threads it
// starts: the bridge's threads write to the office's pipe, and one that writes
// after the office has gone then gets an error instead of a signal that would
// end the program.
class PipeSignalBlocked {
 public:
  PipeSignalBlocked() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &previous_);
  }
  ~PipeSignalBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  PipeSignalBlocked(const PipeSignalBlocked&) = delete;
  PipeSignalBlocked& operator=(const PipeSignalBlocked&) = delete;

 private:
  sigset_t previous_;
};

std::string Duration(std::chrono::milliseconds span) {
  if (span.count() % 1000 == 0) return std::to_string(span.count() / 1000) + " s";
  return std::to_string(span.count()) + " ms";
}

}  // namespace

// Passes everything through, counting the messages we write.
class OfficeBridge::CountingConnection
    : public cppu::WeakImplHelper1<css::connection::XConnection> {
 public:
  CountingConnection(Reference<css::connection::XConnection> inner,
                     std::shared_ptr<std::atomic<std::uint64_t>> count)
      : inner_(std::move(inner)), count_(std::move(count)) {}
  sal_Int32 SAL_CALL read(uno::Sequence<sal_Int8>& data, sal_Int32 bytes) override {
    return inner_->read(data, bytes);
  }
  void SAL_CALL write(const uno::Sequence<sal_Int8>& data) override {
    ++*count_;
    inner_->write(data);
  }
  void SAL_CALL flush() override { inner_->flush(); }
  void SAL_CALL close() override { inner_->close(); }
  OUString SAL_CALL getDescription() override { return inner_->getDescription(); }

 private:
  Reference<css::connection::XConnection> inner_;
  std::shared_ptr<std::atomic<std::uint64_t>> count_;
};

// Notices the bridge's end, whoever ends it (the office quitting included).
class OfficeBridge::DisposeListener : public cppu::WeakImplHelper1<css::lang::XEventListener> {
 public:
  explicit DisposeListener(std::shared_ptr<std::atomic<bool>> closed) : closed_(std::move(closed)) {}
  void SAL_CALL disposing(const css::lang::EventObject&) override { *closed_ = true; }

 private:
  std::shared_ptr<std::atomic<bool>> closed_;
};

OfficeBridge::OfficeBridge(const std::string& pipeName, std::chrono::milliseconds callTimeout)
    : closed_(std::make_shared<std::atomic<bool>>(false)),
      messages_(std::make_shared<std::atomic<std::uint64_t>>(0)),
      watchdog_(callTimeout, [this] { Close(); }) {
  Reference<uno::XComponentContext> local = LocalContext();
  PipeSignalBlocked blocked;
  Reference<css::connection::XConnection> connection =
      css::connection::Connector::create(local)->connect(
          "pipe,name=" + OUString::createFromAscii(pipeName.c_str()));
  bridge_ = css::bridge::BridgeFactory::create(local)->createBridge(
      "", "urp", new CountingConnection(connection, messages_), nullptr);
  Reference<css::lang::XComponent>(bridge_, uno::UNO_QUERY_THROW)
      ->addEventListener(new DisposeListener(closed_));
}

OfficeBridge::~OfficeBridge() { Close(); }

void OfficeBridge::Close() {
  Reference<css::lang::XComponent> bridge(bridge_, uno::UNO_QUERY);
  if (bridge.is()) bridge->dispose();
  *closed_ = true;
}

Reference<uno::XComponentContext> OfficeBridge::RemoteContext() {
  return Run([&] {
    return Reference<uno::XComponentContext>(bridge_->getInstance("StarOffice.ComponentContext"),
                                             uno::UNO_QUERY_THROW);
  });
}

std::uint64_t OfficeBridge::MessagesSent() const { return *messages_; }

void OfficeBridge::ThrowIfClosed() const {
  if (*closed_) throw ClosedError();
}

AutomationError OfficeBridge::ClosedError() const {
  if (watchdog_.Expired())
    return AutomationError("LibreOffice Calc did not respond within " + Duration(watchdog_.Timeout()) +
                           "; the connection to it has been closed");
  return AutomationError("The connection to LibreOffice Calc has been lost: the office has quit");
}

AutomationError OfficeBridge::Translate(const uno::Exception& e) const {
  // The bridge's own end shows as a DisposedException of the call in progress.
  if (*closed_ || watchdog_.Expired() || e.Message.startsWith("Binary URP bridge"))
    return ClosedError();
  // Called inside the handler: the exception's UNO type tells what it is.
  uno::Any caught = cppu::getCaughtException();
  if (caught.isExtractableTo(cppu::UnoType<css::lang::DisposedException>::get())) return NoAutomationObject();
  std::string message = TrimmedOfficeMessage(Utf8(e.Message));
  if (message.empty()) {
    // The exception's type name, e.g. com.sun.star.lang.IndexOutOfBoundsException.
    message = "LibreOffice Calc reported an error (" + Utf8(caught.getValueTypeName()) + ")";
  }
  return AutomationError(message);
}

std::string TrimmedOfficeMessage(std::string message) {
  while (!message.empty()) {
    unsigned char last = static_cast<unsigned char>(message.back());
    if (last > ' ' && last != '.' && last != 0x7f) break;
    message.pop_back();
  }
  return message;
}

}  // namespace platform::libreoffice
