// Ends a call that waits too long: a thread that runs an action once when an
// armed deadline passes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace platform::libreoffice {

class Watchdog {
 public:
  // onExpiry runs on the watchdog's thread, at most once for its lifetime.
  Watchdog(std::chrono::milliseconds timeout, std::function<void()> onExpiry);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // Arms the deadline for as long as it lives; scopes do not nest.
  class Scope {
   public:
    explicit Scope(Watchdog& watchdog);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Watchdog& watchdog_;
  };

  bool Expired() const;
  std::chrono::milliseconds Timeout() const { return timeout_; }

 private:
  void Run();

  const std::chrono::milliseconds timeout_;
  const std::function<void()> onExpiry_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool armed_ = false;
  bool expired_ = false;
  bool stopping_ = false;
  std::chrono::steady_clock::time_point deadline_;
  std::thread thread_;
};

}  // namespace platform::libreoffice
