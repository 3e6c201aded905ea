#include "install/services/file_replace.h"

#include <array>

#include "install/services/install_paths.h"
#include "install/services/installer_exit.h"
#include "platform/dos_file.h"

namespace install {
namespace {

constexpr std::string_view kScratchExtension = ".$$$";
constexpr std::size_t kReadPieceSize = 4096;

// Writes and stamps the scratch file and puts it in the place of `path`
// (fd closed either way); false when any of it failed.
bool writeInPlace(int fd, const std::string& scratch, std::string_view path, std::string_view bytes,
                  const std::optional<platform::FileTime>& stamp) {
  if (platform::writeFile(fd, bytes.data(), bytes.size()) != static_cast<long>(bytes.size())) {
    platform::closeFile(fd);
    return false;
  }
  // The stamp is kept where the system allows, as copyFile keeps it.
  if (stamp) platform::setFileTime(fd, *stamp);
  return platform::putScratchFileInPlace(fd, scratch, path);
}

}  // namespace

std::string readWholeFile(std::string_view path) {
  int fd = platform::openFile(path, platform::OpenMode::Read);
  if (fd < 0) abortInstallation("Cannot open file %s ", path);
  std::string bytes;
  std::array<char, kReadPieceSize> piece;
  for (;;) {
    long got = platform::readFile(fd, piece.data(), piece.size());
    if (got == 0) break;
    if (got < 0) {
      platform::closeFile(fd);
      abortInstallation("Cannot read file %s ", path);
    }
    bytes.append(piece.data(), static_cast<std::size_t>(got));
  }
  platform::closeFile(fd);
  return bytes;
}

void replaceFile(std::string_view path, std::string_view bytes, const char* writeFailure,
                 std::optional<platform::FileTime> stamp) {
  std::string scratch;
  int fd = platform::createScratchFile(withExtension(path, kScratchExtension), scratch);
  if (fd < 0) {
    platform::removeFile(scratch);  // an open can fail after the file was made
    abortInstallation("Cannot open file %s ", path);
  }
  if (!writeInPlace(fd, scratch, path, bytes, stamp)) {
    platform::removeFile(scratch);
    abortInstallation(writeFailure, path);
  }
}

void copyByReplacing(std::string_view target, std::string_view source) {
  std::string bytes = readWholeFile(source);
  replaceFile(target, bytes, "Insufficient space to copy file %s ", platform::fileTime(source));
}

}  // namespace install
