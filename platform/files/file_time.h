// File date and time stamps (the time of last modification).
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/process/clock.h"

namespace platform {

// A stamp as the host keeps it: seconds and nanoseconds since the epoch.
struct FileTime {
  int64_t seconds = 0;
  int32_t nanoseconds = 0;
  friend bool operator==(const FileTime&, const FileTime&) = default;
};

// The stamp a stat of the file shows.
FileTime modificationOf(const struct stat& info);
// The stamp of a file or directory; nullopt with errno set on failure.
std::optional<FileTime> fileTime(std::string_view dosPath);
std::optional<FileTime> fileTime(int fd);
// Sets the modification stamp (the access time is left alone).
bool setFileTime(std::string_view dosPath, FileTime time);
bool setFileTime(int fd, FileTime time);

// Conversions to and from local date and time (hundredths kept).
LocalTime toLocalTime(FileTime time);
FileTime fromLocalTime(const LocalTime& time);

}  // namespace platform
