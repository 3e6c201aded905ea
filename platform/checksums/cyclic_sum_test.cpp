// Every usable kernel against known answers and against a byte-by-byte
// reference, over lengths and start addresses around the vector, round and
// block boundaries.
#include "platform/checksums/cyclic_sum.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace platform {
namespace {

// The definition itself, one byte at a time.
uint32_t referenceSum(std::span<const uint8_t> block) {
  uint32_t sum = 0;
  // rotl works on a uint8_t here, so bits leaving the top come back at the bottom: 0x81 rotated by
  // 1 is 0x03. The addition wraps modulo 2^32 like the kernels' results.
  for (size_t i = 0; i < block.size(); ++i) sum += std::rotl(block[i], static_cast<int>(i % 8));
  return sum;
}

std::vector<uint8_t> randomBytes(size_t size, uint32_t seed) {
  // A fixed seed gives the same bytes in every run, so a failing length can be reproduced.
  std::mt19937 generator(seed);
  std::vector<uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<uint8_t>(generator());
  return bytes;
}

}  // namespace

// Names the kernel in test output.
void PrintTo(const CyclicSumKernel& kernel, std::ostream* os) { *os << kernel.name; }

namespace {

class CyclicSumKernels : public ::testing::TestWithParam<CyclicSumKernel> {};

TEST_P(CyclicSumKernels, KnownAnswers) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t sum;
  };
  // In the AVX2 kernel, inputs under 32 bytes take only the tail loop, 100 bytes take three
  // vectors and a tail of 4, and a full block takes 896 vectors, which is 14 whole rounds.
  const std::vector<Case> cases = {
      {"empty", {}, 0},
      {"one byte 0x81, no rotation", {0x81}, 129},
      {"0x81 0x81: 129 + 3", {0x81, 0x81}, 132},
      {"0x01 rotated 0 to 7 places", {1, 1, 1, 1, 1, 1, 1, 1}, 255},
      {"0x80 comes round to 0x01", {0, 0x80}, 1},
      {"ninth byte starts over", {0, 0, 0, 0, 0, 0, 0, 0, 0x02}, 2},
      {"0xFF is unchanged by rotation", std::vector<uint8_t>(100, 0xFF), 25500},
      {"a full block of 0xFF", std::vector<uint8_t>(kSumBlockSize, 0xFF), 255u * kSumBlockSize},
  };
  for (const auto& c : cases) EXPECT_EQ(GetParam().sum(c.bytes), c.sum) << c.name;
}

TEST_P(CyclicSumKernels, MatchesReferenceAtEveryLengthNearTheBoundaries) {
  const auto bytes = randomBytes(kSumBlockSize + 64, 1);
  std::vector<size_t> lengths;
  for (size_t n = 0; n <= 300; ++n) lengths.push_back(n);  // vectors and their tails
  // A round of the AVX2 kernel covers 64 vectors of 32 bytes, or 2048 bytes. Going 40 bytes to
  // either side passes through odd and even vector counts and through every tail length.
  for (size_t round : {1024u, 2048u, 4096u})
    for (size_t n = round - 40; n <= round + 40; ++n) lengths.push_back(n);
  for (size_t n = kSumBlockSize - 40; n <= kSumBlockSize + 64; ++n) lengths.push_back(n);
  for (size_t n : lengths) {
    std::span<const uint8_t> block(bytes.data(), n);
    ASSERT_EQ(GetParam().sum(block), referenceSum(block)) << "length " << n;
  }
}

TEST_P(CyclicSumKernels, DoesNotDependOnTheAlignmentOfTheBuffer) {
  const auto bytes = randomBytes(kSumBlockSize + 64, 2);
  const uint32_t expected = referenceSum({bytes.data(), kSumBlockSize});
  // The 64 spare bytes leave room for the highest start, 63. Sixty-four successive starts meet
  // every position within a cache line, wherever the vector's own storage begins.
  std::vector<uint8_t> shifted(kSumBlockSize + 64);
  for (size_t start = 0; start < 64; ++start) {
    std::memcpy(shifted.data() + start, bytes.data(), kSumBlockSize);
    ASSERT_EQ(GetParam().sum({shifted.data() + start, kSumBlockSize}), expected) << "start " << start;
  }
}

TEST_P(CyclicSumKernels, SplitAtAMultipleOfEightGivesTheSameTotal) {
  const auto bytes = randomBytes(3 * 1024 + 13, 3);
  const std::span<const uint8_t> all(bytes);
  const uint32_t whole = GetParam().sum(all);
  // Steps of 8 keep each byte's rotation the same in the second part as in the whole. sumOpenFile
  // relies on this when it adds up block sums. The first cut leaves an empty first part, the last
  // one a second part of 5 bytes.
  for (size_t cut = 0; cut <= bytes.size(); cut += 8) {
    ASSERT_EQ(GetParam().sum(all.first(cut)) + GetParam().sum(all.subspan(cut)), whole)
        << "cut at " << cut;
  }
}

TEST_P(CyclicSumKernels, LargestBytesInEveryLaneDoNotOverflow) {
  // 0xFF everywhere fills every intermediate sum to its maximum.
  const std::vector<uint8_t> ones(4 * kSumBlockSize + 31, 0xFF);
  // 0xFF rotates to itself, so the total is 255 per byte; the extra 31 bytes make the longest
  // possible tail.
  EXPECT_EQ(GetParam().sum(ones), 255u * ones.size());
  std::vector<uint8_t> highBits(kSumBlockSize, 0x80);
  EXPECT_EQ(GetParam().sum(highBits), referenceSum(highBits));
}

// Only kernels this processor can run are listed, so the AVX2 one is never called where it would
// fault. Kernel names become test names, so they must be unique and hold only characters
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(AllKernels, CyclicSumKernels, ::testing::ValuesIn(usableKernels()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CyclicSumDispatch, BestKernelIsTheVectorOneWhereTheProcessorHasIt) {
  // bestKernel takes the last entry of the kernel list, so this also guards the order of that
  // list.
  EXPECT_STREQ(bestKernel().name, avx2Supported() ? "avx2" : "scalar");
}

}  // namespace
}  // namespace platform
