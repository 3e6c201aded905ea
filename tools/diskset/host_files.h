// Files of the host that the builder reads and writes: plain host paths,
// no drive letters (the builder runs on the machine that makes the disks).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/file_time.h"

namespace diskset {

// Modification time in whole seconds since the epoch, or to the nanosecond;
// nothing if the file cannot be looked at.
std::optional<int64_t> modificationTime(const std::filesystem::path& file);
std::optional<platform::FileTime> exactModificationTime(const std::filesystem::path& file);
bool setModificationTime(const std::filesystem::path& file, int64_t seconds);

// The plain files of a directory in name order (byte order of the names);
// with `recursive`, those of its subdirectories too, as paths relative to
// it ("EXAMPLES/README.TXT"). Entries that are neither plain files nor
// directories are left out.
std::vector<std::string> filesOf(const std::filesystem::path& directory, bool recursive);

// The first `count` bytes of a file (fewer if it is shorter).
std::string headOf(const std::filesystem::path& file, size_t count);
std::optional<std::string> readWhole(const std::filesystem::path& file);

// Copies `count` bytes from `offset` of `source` to a new file `target`,
// which gets the modification time `seconds` and the execute bits of the
// source. "" on success, else what failed.
std::string copyBytes(const std::filesystem::path& source, uint64_t offset, uint64_t count,
                      const std::filesystem::path& target, int64_t seconds);
// The whole file, with its own modification time.
std::string copyWhole(const std::filesystem::path& source, const std::filesystem::path& target);

// Writes `bytes` to a new file, with the modification time `seconds` if
// one is given; "" on success.
std::string writeBytes(const std::filesystem::path& target, const std::string& bytes,
                       std::optional<int64_t> seconds);

}  // namespace diskset
