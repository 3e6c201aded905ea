// For fuzz targets whose code under test reads files: a directory of the
// process's own, and the input written into it.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dos_path.h"

namespace fuzz {

inline const std::string* fuzzDirectory = nullptr;

// A directory under the temporary directory, its name beginning with
// `name`, made at the first call (with the drive map set up, as a program
// sets it up) and removed when the process ends. Kept on the heap, so that
// it outlives the static objects destroyed before exit handlers.
inline const std::string& workDirectory(const char* name) {
  if (!fuzzDirectory) {
    platform::initDrives();
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(name) + ".XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) std::abort();
    fuzzDirectory = new std::string(pattern);
    std::atexit([] { std::filesystem::remove_all(*fuzzDirectory); });
  }
  return *fuzzDirectory;
}

// The input as the file at `path`; a write that fails ends the process.
inline void writeInputFile(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  if (std::fclose(file) != 0) std::abort();
}

}  // namespace fuzz
