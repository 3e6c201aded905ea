// Speed of each cyclic-sum kernel on one block that stays in the cache: the
// cost the sum adds to every block KORVE reads.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "korve/cyclic_sum.h"

int main(int argc, char** argv) {
  const double gigabytes = argc > 1 ? std::atof(argv[1]) : 8.0;
  std::vector<uint8_t> block(korve::kBlockSize);
  uint32_t x = 1;
  for (auto& b : block) b = static_cast<uint8_t>((x = x * 1664525 + 1013904223) >> 24);
  const long rounds = static_cast<long>(gigabytes * 1e9 / korve::kBlockSize);
  volatile uint32_t keep = 0;  // keeps the sums from being optimised away
  for (const auto& kernel : korve::usableKernels()) {
    const auto start = std::chrono::steady_clock::now();
    uint32_t total = 0;
    for (long r = 0; r < rounds; ++r) total += kernel.sum(block);
    keep = keep + total;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("kernel %-7s %7.1f GB/s  (in cache, %.0f MB in %.3f s)\n", kernel.name,
                rounds * double(korve::kBlockSize) / took.count() / 1e9,
                rounds * double(korve::kBlockSize) / 1e6, took.count());
  }
  std::printf("chosen kernel: %s\n", korve::bestKernel().name);
  return 0;
}
