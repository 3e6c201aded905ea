#include "fiximp/spec/control_bits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace fiximp {
namespace {

uint64_t controlBitsOneByOne(const unsigned char* p) {
  uint64_t bits = 0;
  for (int i = 0; i < control_bits::kBytesPerMask; ++i)
    if (p[i] < 32) bits |= uint64_t{1} << i;
  return bits;
}

// Every byte value at every place, among bytes next to the border (31, 32)
// and with the top bit set, read from an odd address.
TEST(ControlBits, EveryByteAtEveryPlace) {
  const unsigned char around[] = {0x00, 0x1F, 0x20, 0x3F, 0x7F, 0x80, 0x9F, 0xE0, 0xFF, 'a'};
  std::mt19937 random(5);
  std::vector<unsigned char> bytes(control_bits::kBytesPerMask + 1);
  for (int value = 0; value < 256; ++value) {
    for (int place = 0; place < control_bits::kBytesPerMask; ++place) {
      for (unsigned char& b : bytes) b = around[random() % sizeof around];
      const unsigned char* p = bytes.data() + 1;
      bytes[static_cast<size_t>(place) + 1] = static_cast<unsigned char>(value);
      const uint64_t expected = controlBitsOneByOne(p);
      ASSERT_EQ(control_bits::portable::controlBits(p), expected) << value << " at " << place;
      ASSERT_EQ(control_bits::controlBits(p), expected) << value << " at " << place;
    }
  }
}

}  // namespace
}  // namespace fiximp
