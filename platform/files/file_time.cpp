// File stamps through stat/utimensat of the file seam; local time through localtime_r/mktime.
#include "platform/files/file_time.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <string>

#include "platform/files/device_error_retry.h"
#include "platform/files/dos_path.h"
#include "platform/files/file_seam.h"

namespace platform {

FileTime modificationOf(const struct stat& info) {
  return FileTime{static_cast<int64_t>(info.st_mtim.tv_sec),
                  static_cast<int32_t>(info.st_mtim.tv_nsec)};
}

namespace {

// Access time unchanged, modification time set.
void fillTimes(timespec (&times)[2], FileTime time) {
  // The system ignores tv_sec where tv_nsec is UTIME_OMIT; the zero only gives the field a value.
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(time.seconds);
  times[1].tv_nsec = time.nanoseconds;
}

}  // namespace

std::optional<FileTime> fileTime(std::string_view dosPath) {
  // The path is resolved inside the lambda, so each attempt looks it up afresh. The return type is
  // spelled out because nullopt and FileTime would otherwise be deduced as two different types.
  return retryOnPath(dosPath, [dosPath]() -> std::optional<FileTime> {
    auto host = hostPath(dosPath);
    struct stat info;
    if (!host || fileSeam().stat(host->c_str(), &info) != 0) return std::nullopt;
    return modificationOf(info);
  });
}

std::optional<FileTime> fileTime(int fd) {
  struct stat info;
  if (retryOnDescriptor(fd, [&] { return fileSeam().fstat(fd, &info); }) != 0) return std::nullopt;
  return modificationOf(info);
}

bool setFileTime(std::string_view dosPath, FileTime time) {
  timespec times[2];
  fillTimes(times, time);
  return retryOnPath(dosPath, [&] {
    auto host = hostPathForWriting(dosPath);
    // Flags of 0 follow a symbolic link, so the stamp lands on the same file whose stamp fileTime
    // reads through stat.
    return host && fileSeam().utimensat(host->c_str(), times, 0) == 0;
  });
}

bool setFileTime(int fd, FileTime time) {
  timespec times[2];
  fillTimes(times, time);
  return retryOnDescriptor(fd, [&] { return fileSeam().futimens(fd, times); }) == 0;
}

LocalTime toLocalTime(FileTime time) {
  time_t seconds = static_cast<time_t>(time.seconds);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  // tm counts years from 1900 and months from 0. A leap second, 60, is shown as 59. The division
  // drops what is finer than a hundredth: 259'999'999 nanoseconds give 25.
  return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                   local.tm_min,         local.tm_sec > 59 ? 59 : local.tm_sec,
                   time.nanoseconds / 10'000'000};
}

// Undoes toLocalTime's offsets: July 1992 becomes year 92, month 6, and 25 hundredths become
// 250'000'000 nanoseconds. mktime carries over fields out of range, so 31 April counts as 1 May,
// and gives -1 for a time it cannot represent.
FileTime fromLocalTime(const LocalTime& time) {
  std::tm local{};
  local.tm_year = time.year - 1900;
  local.tm_mon = time.month - 1;
  local.tm_mday = time.day;
  local.tm_hour = time.hour;
  local.tm_min = time.minute;
  local.tm_sec = time.second;
  local.tm_isdst = -1;  // let the zone rules decide
  return FileTime{static_cast<int64_t>(::mktime(&local)), time.hundredths * 10'000'000};
}

}  // namespace platform
