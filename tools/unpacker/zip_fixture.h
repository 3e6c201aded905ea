// Test fixtures: small ZIP archives written with libarchive's own writer,
// so that no test depends on a downloaded file.
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace unpacker::testing {

enum class FixtureKind { File, Directory, SymbolicLink };

inline constexpr std::time_t kFixtureTime = 981173106;  // 2001-02-03 04:05:06 UTC

struct FixtureEntry {
  std::string name{};
  std::string data{};  // a file's bytes, or a link's target
  FixtureKind kind = FixtureKind::File;
  bool deflated = true;  // else stored
  std::time_t mtime = kFixtureTime;
};

// Writes the entries, in order, as a ZIP archive at `path`; throws
// std::runtime_error with libarchive's reason when it cannot.
void writeZip(const std::string& path, const std::vector<FixtureEntry>& entries);

}  // namespace unpacker::testing
