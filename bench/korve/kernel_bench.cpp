// Speed of each cyclic-sum kernel on one block that stays in the cache: the
// cost the sum adds to every block KORVE reads. Reports the fastest of many
// short trials, which a busy machine disturbs least.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/checksums/cyclic_sum.h"

namespace {

constexpr int kBlocksPerTrial = 1000;

double bestTrialSeconds(const platform::CyclicSumKernel& kernel, const std::vector<uint8_t>& block,
                        int trials) {
  volatile uint32_t keep = 0;  // keeps the sums from being optimised away
  double best = 1e9;
  for (int t = 0; t < trials; ++t) {
    const auto start = std::chrono::steady_clock::now();
    uint32_t total = 0;
    for (int b = 0; b < kBlocksPerTrial; ++b) total += kernel.sum(block);
    keep = keep + total;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int trials = argc > 1 ? std::atoi(argv[1]) : 100;
  std::vector<uint8_t> block(platform::kSumBlockSize);
  uint32_t x = 1;
  for (auto& b : block) b = static_cast<uint8_t>((x = x * 1664525 + 1013904223) >> 24);
  const double bytes = double(kBlocksPerTrial) * platform::kSumBlockSize;
  for (const auto& kernel : platform::usableKernels()) {
    const double seconds = bestTrialSeconds(kernel, block, trials);
    std::printf("kernel %-7s %7.1f GB/s  (in cache, best of %d trials of %.0f MB)\n", kernel.name,
                bytes / seconds / 1e9, trials, bytes / 1e6);
  }
  std::printf("chosen kernel: %s\n", platform::bestKernel().name);
  return 0;
}
