// A test's printer: DOS_PRN names a file in a temporary working directory,
// and the clock stands at a time the test chooses. Both are put back after.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/process/clock.h"
#include "platform/testing/drive_sandbox.h"

namespace fiximp::testing {

class PrinterSandbox {
 public:
  explicit PrinterSandbox(const platform::LocalTime& time) {
    if (const char* old = std::getenv("DOS_PRN")) savedPrinter_ = old;
    usePrinter(box_.path(kPrinterFile));
    clockTime() = time;
    platform::setClockForTesting([] { return clockTime(); });
  }
  ~PrinterSandbox() {
    platform::setClockForTesting(nullptr);
    if (savedPrinter_) {
      ::setenv("DOS_PRN", savedPrinter_->c_str(), 1);
    } else {
      ::unsetenv("DOS_PRN");
    }
  }
  PrinterSandbox(const PrinterSandbox&) = delete;
  PrinterSandbox& operator=(const PrinterSandbox&) = delete;

  // Points DOS_PRN elsewhere ("|command", or another file).
  void usePrinter(const std::string& value) { ::setenv("DOS_PRN", value.c_str(), 1); }
  std::string printerPath() const { return box_.path(kPrinterFile); }
  // What reached the printer file.
  std::string printed() const { return box_.readFile(kPrinterFile); }
  const platform::testing::DriveSandbox& box() const { return box_; }

 private:
  static constexpr const char* kPrinterFile = "PRINTER.OUT";
  static platform::LocalTime& clockTime() {
    static platform::LocalTime time{};
    return time;
  }
  platform::testing::DriveSandbox box_;
  std::optional<std::string> savedPrinter_;
};

}  // namespace fiximp::testing
