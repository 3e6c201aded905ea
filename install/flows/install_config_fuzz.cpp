// Fuzz target for the option file install.cfg: any bytes as the file in the
// root of the source disk.
//
// The disk set is read from the first line alone, as a text-mode read of
// at most 79 characters gives it (CR LF as LF, the line end kept, nothing
// from a Ctrl+Z on), and is one of no set, the 5.25-inch set or the
// 3.5-inch set.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "install/flows/install_config.h"

namespace {

constexpr size_t kFirstLineLimit = 79;

// install.cfg in the root of drive A:, a directory of the fuzz run's own.
const std::string& optionFilePath() {
  static const std::string path = tangrim_fuzz::mapScratchDrive('A', "a") + "/install.cfg";
  return path;
}

std::string firstLineOf(std::string_view bytes) {
  std::string line;
  for (size_t i = 0; i < bytes.size() && line.size() < kFirstLineLimit && bytes[i] != 0x1A; ++i) {
    if (bytes.substr(i, 2) == "\r\n") continue;
    line += bytes[i];
    if (bytes[i] == '\n') break;
  }
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  tangrim_fuzz::writeWholeFile(optionFilePath(), bytes);
  const int diskSet = install::readInstallConfig('A');
  if (diskSet != install::kDiskSetNone && diskSet != install::kDiskSet525 && diskSet != install::kDiskSet35)
    std::abort();
  if (diskSet != install::diskSetOfLine(firstLineOf(bytes))) std::abort();
  return 0;
}
