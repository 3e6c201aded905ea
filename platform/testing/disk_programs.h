// Programs for the first distribution disk of a set built in a test. A
// sanitizer build makes the installer and the unpacker far larger than a
// floppy holds; there the disk carries a small script that runs the
// program instead. The installer is started as built in the tests either
// way, and the script runs the unpacker when the installer does.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace platform::testing {

// Each of the two programs may take this much of the first disk.
inline constexpr std::uintmax_t kDiskProgramRoom = 600000;

// `program` itself when it fits, else a script in `directory` that runs it.
inline std::string programForDisk(const std::string& program, const std::filesystem::path& directory) {
  if (std::filesystem::file_size(program) <= kDiskProgramRoom) return program;
  const std::filesystem::path script = directory / (std::filesystem::path(program).filename().string() + ".sh");
  std::ofstream(script) << "#!/bin/sh\nexec \"" << program << "\" \"$@\"\n";
  ::chmod(script.c_str(), 0755);
  return script.string();
}

}  // namespace platform::testing
