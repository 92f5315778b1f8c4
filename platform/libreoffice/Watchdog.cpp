#include "platform/libreoffice/Watchdog.h"

#include <utility>

namespace platform::libreoffice {

Watchdog::Watchdog(std::chrono::milliseconds timeout, std::function<void()> onExpiry)
    : timeout_(timeout), onExpiry_(std::move(onExpiry)), thread_([this] { Run(); }) {}

Watchdog::~Watchdog() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

Watchdog::Scope::Scope(Watchdog& watchdog) : watchdog_(watchdog) {
  {
    std::lock_guard lock(watchdog_.mutex_);
    watchdog_.armed_ = true;
    watchdog_.deadline_ = std::chrono::steady_clock::now() + watchdog_.timeout_;
  }
  watchdog_.changed_.notify_all();
}

Watchdog::Scope::~Scope() {
  {
    std::lock_guard lock(watchdog_.mutex_);
    watchdog_.armed_ = false;
  }
  watchdog_.changed_.notify_all();
}

bool Watchdog::Expired() const {
  std::lock_guard lock(mutex_);
  return expired_;
}

void Watchdog::Run() {
  std::unique_lock lock(mutex_);
  while (!stopping_ && !expired_) {
    if (!armed_) {
      changed_.wait(lock);
    } else if (std::chrono::steady_clock::now() < deadline_) {
      changed_.wait_until(lock, deadline_);
    } else {
      expired_ = true;
      lock.unlock();
      onExpiry_();
      return;
    }
  }
}

}  // namespace platform::libreoffice
