/*
 * Reads a file whole into memory, and replaces one by way of a scratch copy. The replacement is
 * written out completely by writeToScratch before placeCopies, given a list of one, touches the
 * old file.
 */
#include "install/services/file_replace.h"

#include <array>
#include <cerrno>

#include "install/services/installer_exit.h"
#include "install/services/scratch_copy.h"
#include "install/services/source_file.h"
#include "platform/files/dos_file.h"

namespace install {
namespace {

constexpr std::size_t kReadPieceSize = 4096;

}  // namespace

std::string readWholeFile(std::string_view path) {
  int fd = openSourceFile(path);
  if (fd < 0) abortOnFailedCall("Cannot open file %s ", path);
  std::string bytes;
  std::array<char, kReadPieceSize> piece;
  for (;;) {
    long got = platform::readFile(fd, piece.data(), piece.size());
    if (got == 0) break;
    if (got < 0) {
      // Closing may change errno, from which abortOnFailedCall takes the reason it reports, so the
      // read's error is put back first.
      const int error = errno;
      platform::closeFile(fd);
      errno = error;
      abortOnFailedCall("Cannot read file %s ", path);
    }
    bytes.append(piece.data(), static_cast<std::size_t>(got));
  }
  platform::closeFile(fd);
  return bytes;
}

void replaceFile(std::string_view path, std::string_view bytes, const char* writeFailure,
                 std::optional<platform::FileTime> stamp) {
  PendingCopy copy = writeToScratch(path, bytes, writeFailure, stamp);
  placeCopies({&copy, 1}, writeFailure);
}

}  // namespace install
