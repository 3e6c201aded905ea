/*
 * Adds up the cyclic sums and lengths of a file's blocks until a short or empty read marks the
 * end. sumFile closes the descriptor it opened, while sumOpenFile leaves its caller's open.
 */
#include "platform/checksums/file_sum.h"

#include "platform/files/dos_file.h"

namespace platform {

FileSum sumOpenFile(int fd, std::span<uint8_t, kSumBlockSize> buffer) {
  SumFigures figures;
  for (;;) {
    const long got = readFull(fd, buffer.data(), buffer.size());
    if (got < 0) return {SumOutcome::ReadFailed, figures};
    // Reached by an empty file, and by one that ends on a block boundary: 57344 bytes give two
    // full blocks, then 0.
    if (got == 0) return {SumOutcome::Summed, figures};
    const auto block = buffer.first(static_cast<size_t>(got));
    figures.add({cyclicSum(block), got});
    // readFull stops short of a full block only at the end of the file.
    if (block.size() < buffer.size()) return {SumOutcome::Summed, figures};
  }
}

FileSum sumFile(std::string_view path, std::span<uint8_t, kSumBlockSize> buffer) {
  const int fd = openFile(path, OpenMode::Read);
  if (fd < 0) return {SumOutcome::CannotOpen, {}};
  const FileSum result = sumOpenFile(fd, buffer);
  closeFile(fd);
  return result;
}

}  // namespace platform
