/*
 * Gives fuzz targets a private host directory, a DOS drive mapped into it, whole-file reading and
 * writing, and a cursor over the input bytes. The directory is made at the first call that needs
 * it, and mapScratchDrive builds beneath it. FuzzInput only narrows a view, so the caller's buffer
 * must outlive it.
 */
#include "fuzz/fuzz_support.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/files/dos_path.h"

namespace tangrim_fuzz {

const std::string& workDirectory() {
  // On the heap, so that it outlives the static objects destroyed before
  // the exit handler runs.
  static const std::string* directory = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tangrim-fuzz.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    // mkdtemp has replaced the X's in place, so the path now exists, as canonical requires to
    // resolve its links.
    auto* made = new std::string(std::filesystem::canonical(pattern).string());
    std::atexit([] {
      std::error_code ignored;
      // The error_code overload reports failure without throwing; an exception leaving an exit
      // handler would terminate the process.
      std::filesystem::remove_all(workDirectory(), ignored);
    });
    return made;
  }();
  return *directory;
}

std::string mapScratchDrive(char letter, const std::string& name) {
  const std::string directory = workDirectory() + "/" + name;
  std::filesystem::create_directories(directory);
  ::setenv("DOS_DRIVES", (std::string(1, letter) + "=" + directory).c_str(), 1);
  platform::initDrives();
  return directory;
}

void writeWholeFile(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  // The result is kept so that the file is closed before any abort; fclose can also reveal a
  // buffered write that failed.
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written) std::abort();
}

std::optional<std::string> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint8_t FuzzInput::takeByte() {
  if (rest_.empty()) return 0;
  const auto byte = static_cast<uint8_t>(rest_.front());
  rest_.remove_prefix(1);
  return byte;
}

std::string_view FuzzInput::takeText() {
  const size_t length = std::min<size_t>(takeByte(), rest_.size());
  const std::string_view text = rest_.substr(0, length);
  rest_.remove_prefix(length);
  return text;
}

}  // namespace tangrim_fuzz
