// Each test gets offices of its own (own profile, own pipe), headless, and
// every process they started is gone when it ends, passed or failed.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/libreoffice/CalcLauncher.h"
#include "platform/libreoffice/OfficeProcess.h"

namespace office_test {

using platform::libreoffice::CalcApplication;
using platform::libreoffice::CalcOptions;
using platform::libreoffice::OfficeProcess;

CalcOptions HeadlessOptions();

// Sends a signal to the whole process group of an office.
void Signal(const OfficeProcess& office, int signal);
// Stops the whole process group and returns once every thread in it has
// stopped: until then an office can still answer a call that arrives.
void Stop(const OfficeProcess& office);
// Whether every process of the office's group has ended (and been reaped) by then.
bool AwaitGroupEnd(const OfficeProcess& office, std::chrono::milliseconds within);
// The process group of a process whose command line holds text; 0 if none.
pid_t GroupOfProcessWith(const std::string& text);
// Whether the condition holds by then, asked every few milliseconds.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds within);

class OfficeTest : public testing::Test {
 protected:
  void TearDown() override;
  // Creates, shows and adds a workbook, as "ExccelOpen" does.
  CalcApplication& Open(const CalcOptions& options = HeadlessOptions());
  // Only creates: the office holds nothing yet.
  CalcApplication& Start(const CalcOptions& options = HeadlessOptions());

  std::vector<std::unique_ptr<CalcApplication>> apps_;

 private:
  std::vector<OfficeProcess> started_;
};

}  // namespace office_test
