#include "fiximp/import/byte_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace fiximp {
namespace {

// Bytes that sit next to the ones the scans look for, or have the top bit
// set (blank is 0x20, control bytes are below 0x20).
constexpr unsigned char kTricky[] = {' ',  0x00, 0x1F, 0x21, 0xA0, 0x80,
                                     0xFF, 0x0D, 'x',  0x60, 0x3F};

std::vector<unsigned char> randomBytes(std::mt19937& random, size_t size, unsigned blankShare) {
  std::vector<unsigned char> bytes(size);
  for (unsigned char& b : bytes)
    b = random() % 100 < blankShare ? ' ' : kTricky[random() % sizeof kTricky];
  return bytes;
}

uint64_t textBitsOneByOne(const unsigned char* p, int length) {
  uint64_t bits = 0;
  for (int i = 0; i < length && p[i] != 0; ++i)
    if (p[i] != ' ') bits |= uint64_t{1} << i;
  return bits;
}

TEST(ByteScan, TextBitsOfEveryLength) {
  std::mt19937 random(7);
  for (int length = 0; length <= 64; ++length) {
    for (int trial = 0; trial < 300; ++trial) {
      // Scanned from inside a larger buffer, so that reading past the run would show.
      std::vector<unsigned char> bytes = randomBytes(random, 70, 70);
      // Most runs hold no NUL, the rest one or more at any place.
      if (trial % 3 != 0)
        for (unsigned char& b : bytes)
          if (b == 0) b = 0x01;
      const unsigned char* p = bytes.data() + 3;
      const auto* chars = reinterpret_cast<const char*>(p);
      const uint64_t expected = textBitsOneByOne(p, length);
      ASSERT_EQ(byte_scan::portable::textBits(chars, length), expected) << length;
      ASSERT_EQ(byte_scan::textBits(chars, length), expected) << length;
    }
  }
}

TEST(ByteScan, TextBitsInSixteenBytesAtEveryPlaceAndLength) {
  std::mt19937 random(9);
  for (int length = 1; length <= 16; ++length) {
    for (int skip = 0; skip + length <= 16; ++skip) {
      for (int trial = 0; trial < 60; ++trial) {
        std::vector<unsigned char> bytes = randomBytes(random, 16, 60);
        if (trial % 3 != 0)
          for (unsigned char& b : bytes)
            if (b == 0) b = 0x01;
        const auto* chars = reinterpret_cast<const char*>(bytes.data());
        const uint64_t mask = (uint64_t{1} << length) - 1;
        const uint64_t expected = textBitsOneByOne(bytes.data() + skip, length);
        ASSERT_EQ(byte_scan::portable::textBitsIn16(chars, skip, length, mask), expected)
            << length << " from " << skip;
        ASSERT_EQ(byte_scan::textBitsIn16(chars, skip, length, mask), expected)
            << length << " from " << skip;
      }
    }
  }
}

TEST(ByteScan, FirstControlByteAtEveryPlace) {
  std::mt19937 random(11);
  for (size_t size = 0; size <= 80; ++size) {
    for (int trial = 0; trial < 200; ++trial) {
      std::vector<unsigned char> bytes = randomBytes(random, size, 10);
      for (unsigned char& b : bytes)
        if (b < 32 && random() % 8 != 0) b = 'a';  // mostly long runs of plain bytes
      const unsigned char* end = bytes.data() + size;
      const unsigned char* expected = bytes.data();
      while (expected < end && *expected >= 32) ++expected;
      ASSERT_EQ(byte_scan::portable::firstControl(bytes.data(), end), expected) << size;
      ASSERT_EQ(byte_scan::firstControl(bytes.data(), end), expected) << size;
    }
  }
}

}  // namespace
}  // namespace fiximp
