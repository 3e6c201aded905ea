// Fuzz target for the CONFIG.SYS rewrite: any bytes as the old CONFIG.SYS.
//
// The old file is kept whole as CONFIG.TGM; the new one ends with its one
// Ctrl+Z; and a second installation over the rewritten file changes
// nothing in it (its backup is then the rewritten file).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_support.h"
#include "install/services/config_sys.h"
#include "install/services/testing/silent_display.h"

namespace {

constexpr char kEndOfText = 0x1A;

// Drive C: is a directory of the fuzz run's own.
const std::string& driveC() {
  static const std::string directory = tangrim_fuzz::mapScratchDrive('C', "c");
  return directory;
}

std::string installAgain() {
  install::testing::useSilentDisplay();
  try {
    install::updateConfigSys('c');
  } catch (const install::testing::InstallerStopped&) {
    std::abort();  // no file of the run fails: a fatal error here is a fault
  }
  return tangrim_fuzz::readWholeFile(driveC() + "/CONFIG.SYS").value_or("");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string old(reinterpret_cast<const char*>(data), size);
  tangrim_fuzz::writeWholeFile(driveC() + "/CONFIG.SYS", old);
  std::filesystem::remove(driveC() + "/CONFIG.TGM");

  const std::string rewritten = installAgain();
  if (tangrim_fuzz::readWholeFile(driveC() + "/CONFIG.TGM") != old) std::abort();
  if (rewritten.find(kEndOfText) != rewritten.size() - 1) std::abort();
  if (installAgain() != rewritten) std::abort();
  if (tangrim_fuzz::readWholeFile(driveC() + "/CONFIG.TGM") != rewritten) std::abort();
  return 0;
}
