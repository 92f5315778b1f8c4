// Each test gets offices of its own (own profile, own pipe), headless, and
// every process they started is gone when it ends, passed or failed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/libreoffice/CalcLauncher.h"
#include "platform/libreoffice/OfficeProcess.h"

namespace office_test {

using platform::libreoffice::CalcApplication;
using platform::libreoffice::CalcOptions;
using platform::libreoffice::OfficeProcess;

CalcOptions HeadlessOptions();

// Stops and continues the whole process group of an office.
void Signal(const OfficeProcess& office, int signal);

class OfficeTest : public testing::Test {
 protected:
  void TearDown() override;
  // Creates, shows and adds a workbook, as "ExccelOpen" does.
  CalcApplication& Open(const CalcOptions& options = HeadlessOptions());

  std::vector<std::unique_ptr<CalcApplication>> apps_;

 private:
  std::vector<OfficeProcess> started_;
};

}  // namespace office_test
