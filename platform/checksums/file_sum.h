// The cyclic sum and the length of a whole file, read block by block: what
// a checksum report prints for it, and what a check against such a report
// computes again.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/checksums/cyclic_sum.h"

namespace platform {

// Figures of one file or of several together. The sum wraps modulo 2^32.
// The length is 64-bit: files on Linux can exceed 2 GiB, and a length that
// wrapped would be wrong, unlike a checksum.
struct SumFigures {
  uint32_t sum = 0;
  int64_t length = 0;

  void add(const SumFigures& more) {
    sum += more.sum;
    length += more.length;
  }
};

// The one read buffer of a run of sums, aligned to a cache line for the
// vector kernels.
struct alignas(64) SumBlock {
  std::array<uint8_t, kSumBlockSize> bytes;
};

enum class SumOutcome { Summed, CannotOpen, ReadFailed };

struct FileSum {
  SumOutcome outcome;
  SumFigures figures;  // after a failed read: the blocks read before it
};

// Opens `path` read-only through the DOS file services and sums it block by
// block. Each block is filled before it is summed, so that a pipe or FIFO
// that delivers short reads sums the same as a disk file with its bytes.
// A read that fails drops its partial block (errno says why).
FileSum sumFile(std::string_view path, std::span<uint8_t, kSumBlockSize> buffer);

// The same for a file already open.
FileSum sumOpenFile(int fd, std::span<uint8_t, kSumBlockSize> buffer);

}  // namespace platform
