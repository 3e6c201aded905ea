// The cyclic sum of a block: every byte rotated left within its 8 bits by its
// index in the block modulo 8, then added as a value 0 to 255.
//
// The sum wraps modulo 2^32. Because every full block is a multiple of 8
// bytes long, a byte's index in its block and its offset in the file agree
// modulo 8, so the sum of a file is the sum of its block sums.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

// The block in which files are read and summed (0x7000 bytes, the one read
// buffer of a KORVE run).
inline constexpr size_t kSumBlockSize = 28672;
static_assert(kSumBlockSize % 8 == 0, "a block must keep file offsets and block indexes in step");

using CyclicSumFn = uint32_t (*)(std::span<const uint8_t> block);

// One implementation of the cyclic sum; every one gives the same result.
struct CyclicSumKernel {
  const char* name;
  CyclicSumFn sum;
};

// Portable: runs on any processor.
uint32_t cyclicSumScalar(std::span<const uint8_t> block);

// Vectorised with AVX2. Only to be called where avx2Supported() holds.
uint32_t cyclicSumAvx2(std::span<const uint8_t> block);
bool avx2Supported();

// The kernels this processor can run, the portable one first.
std::span<const CyclicSumKernel> usableKernels();

// The fastest usable kernel, chosen once on first use.
const CyclicSumKernel& bestKernel();

inline uint32_t cyclicSum(std::span<const uint8_t> block) { return bestKernel().sum(block); }

}  // namespace platform
