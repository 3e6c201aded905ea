// The portable cyclic sum and the choice of kernel at run time.
#include "platform/checksums/cyclic_sum.h"

#include <array>
#include <bit>

namespace platform {
namespace {

// Eight bytes at once with constant rotations: the rotation pattern repeats
// every 8 bytes, so the unrolled body needs no index arithmetic.
uint64_t sumGroupsOfEight(const uint8_t* p, size_t groups) {
  uint64_t sum = 0;
  for (size_t g = 0; g < groups; ++g, p += 8) {
    sum += p[0] + std::rotl(p[1], 1) + std::rotl(p[2], 2) + std::rotl(p[3], 3);
    sum += std::rotl(p[4], 4) + std::rotl(p[5], 5) + std::rotl(p[6], 6) + std::rotl(p[7], 7);
  }
  return sum;
}

std::span<const CyclicSumKernel> kernelList() {
  static const std::array<CyclicSumKernel, 2> all{{
      {"scalar", &cyclicSumScalar},
      {"avx2", &cyclicSumAvx2},
  }};
  return {all.data(), avx2Supported() ? size_t{2} : size_t{1}};
}

}  // namespace

uint32_t cyclicSumScalar(std::span<const uint8_t> block) {
  const size_t head = block.size() & ~size_t{7};
  uint64_t sum = sumGroupsOfEight(block.data(), head / 8);
  for (size_t i = head; i < block.size(); ++i) sum += std::rotl(block[i], static_cast<int>(i % 8));
  return static_cast<uint32_t>(sum);
}

bool avx2Supported() {
#if defined(__x86_64__)
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

std::span<const CyclicSumKernel> usableKernels() { return kernelList(); }

const CyclicSumKernel& bestKernel() {
  static const CyclicSumKernel& best = kernelList().back();
  return best;
}

}  // namespace platform
