// Fuzz target for the country settings of TANGRIM.CFG: any bytes as the
// file, any country group.
//
// A file shorter than its 412-byte head, or without the format mark, ends
// the installation and keeps every byte. Any other file gets the group's
// settings in its head and nothing else: the bytes outside the group word
// and the three country bytes stay, those after the head too.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "install/services/product_config.h"
#include "install/services/testing/silent_display.h"
#include "platform/text/byte_order.h"

namespace {

constexpr size_t kFormatMarkAt = 0x69;
constexpr size_t kGroupWordAt = 0x61, kCountryBytesAt = 0x70, kCountryBytes = 3;

// TANGRIM.CFG in the current directory of drive C:, a directory of the
// fuzz run's own.
const std::string& productConfigPath() {
  static const std::string path = tangrim_fuzz::mapScratchDrive('C', "c") + "/TANGRIM.CFG";
  return path;
}

bool usable(const std::string& bytes) {
  return bytes.size() >= install::kProductConfigHeadSize &&
         platform::byte_order::loadLe16(reinterpret_cast<const uint8_t*>(bytes.data()) + kFormatMarkAt) ==
             install::kProductConfigFormatMark;
}

bool mayChange(size_t offset) {
  return offset == kGroupWordAt || offset == kGroupWordAt + 1 ||
         (offset >= kCountryBytesAt && offset < kCountryBytesAt + kCountryBytes);
}

std::string withGroup(const std::string& old, int group) {
  install::ProductConfigHead head;
  std::copy_n(old.begin(), head.size(), head.begin());
  install::setCountryGroup(head, group);
  std::string expected = old;
  std::copy(head.begin(), head.end(), expected.begin());
  for (size_t at = 0; at < old.size(); ++at)
    if (!mayChange(at) && expected[at] != old[at]) std::abort();
  return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tangrim_fuzz::FuzzInput input(data, size);
  const int group = static_cast<int8_t>(input.takeByte());
  const std::string old(input.rest());
  tangrim_fuzz::writeWholeFile(productConfigPath(), old);

  install::testing::useSilentDisplay();
  bool stopped = false;
  try {
    install::applyCountryGroup('c', group);
  } catch (const install::testing::InstallerStopped& end) {
    stopped = end.status == 1;
    if (!stopped) std::abort();
  }
  const std::string now = tangrim_fuzz::readWholeFile(productConfigPath()).value_or("");
  if (stopped != !usable(old)) std::abort();
  if (now != (stopped ? old : withGroup(old, group))) std::abort();
  return 0;
}
