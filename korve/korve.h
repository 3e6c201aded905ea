// KORVE: prints the cyclic sum and the length of every file named on its
// command line, and the totals over all of them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "korve/cyclic_sum.h"
#include "korve/report.h"

namespace korve {

// Exit statuses.
inline constexpr int kExitAllSummed = 0;     // every file read to its end; usage, help, version
inline constexpr int kExitFileFailed = 1;    // some file could not be opened or read
inline constexpr int kExitOutputFailed = 2;  // the report could not be written

// Figures of one file or of the whole run. The sum wraps modulo 2^32. The
// length is 64-bit: files on Linux can exceed 2 GiB, and a length that
// wrapped would be wrong, unlike a checksum.
struct Figures {
  uint32_t sum = 0;
  int64_t length = 0;

  void add(const Figures& more) {
    sum += more.sum;
    length += more.length;
  }
};

enum class FileOutcome { Summed, CannotOpen, ReadFailed };

struct FileResult {
  FileOutcome outcome;
  Figures figures;  // after a failed read: the blocks read before it
};

// Opens `path` read-only through the DOS file services and sums it block by
// block. Each block is filled before it is summed, so that a pipe or FIFO
// that delivers short reads sums the same as a disk file with its bytes.
// A read that fails drops its partial block.
FileResult sumFile(std::string_view path, std::span<uint8_t, kBlockSize> buffer);

// The whole program. args[0] is the invocation name, the rest name the
// files; the single arguments "--help" and "--version" print a usage and the
// version instead. The report goes to `out`; if it cannot be written, the
// run stops with a message on `diagnostics` and kExitOutputFailed.
int runKorve(std::span<const std::string> args, ReportSink& out, ReportSink& diagnostics);

}  // namespace korve
