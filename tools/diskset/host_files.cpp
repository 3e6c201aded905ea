/*
 * Wraps the host's file system for the rest of the builder: listing, reading, copying and stamping
 * files. Copies and writes go through POSIX descriptors to files that must not exist yet, and the
 * time is set after the last byte is written and the file closed. Functions that write return ""
 * or the path with the system's reason, while those that read or look return an empty optional on
 * failure.
 */
#include "tools/diskset/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace diskset {
namespace fs = std::filesystem;
namespace {

constexpr size_t kCopyChunk = 64 * 1024;

// Reads errno, so it has to be called before another system call can change it.
std::string systemProblem(const fs::path& file) { return file.string() + ": " + std::strerror(errno); }

// The prefix carries the path walked so far: inside EXAMPLES it is "EXAMPLES/", which gives
// "EXAMPLES/README.TXT".
void collectFiles(const fs::path& directory, const std::string& prefix, bool recursive,
                  std::vector<std::string>& names) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(directory, error)) {
    const std::string name = prefix + entry.path().filename().string();
    if (entry.is_regular_file(error)) {
      names.push_back(name);
    } else if (recursive && entry.is_directory(error)) {
      collectFiles(entry.path(), name + "/", true, names);
    }
  }
}

// Writes the whole buffer, whatever the system takes at a time.
bool writeAll(int fd, const char* bytes, size_t count) {
  while (count > 0) {
    const ssize_t written = ::write(fd, bytes, count);
    // A signal that interrupts the call before anything is written is no failure, so the same
    // bytes are tried again.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

std::optional<int64_t> modificationTime(const fs::path& file) {
  const std::optional<platform::FileTime> time = exactModificationTime(file);
  if (!time) return std::nullopt;
  // The fraction is dropped, so copies are stamped to the whole second.
  return time->seconds;
}

std::optional<platform::FileTime> exactModificationTime(const fs::path& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) return std::nullopt;
  return platform::FileTime{static_cast<int64_t>(status.st_mtim.tv_sec),
                            static_cast<int32_t>(status.st_mtim.tv_nsec)};
}

bool setModificationTime(const fs::path& file, int64_t seconds) {
  // The first entry is the access time, which stays untouched; the second is the modification
  // time.
  const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), 0}};
  return ::utimensat(AT_FDCWD, file.c_str(), times, 0) == 0;
}

std::vector<std::string> filesOf(const fs::path& directory, bool recursive) {
  std::vector<std::string> names;
  collectFiles(directory, "", recursive, names);
  // A directory is listed in no fixed order, so sorting keeps the result repeatable. Whole
  // relative paths are compared: "A.TXT" comes before "A/B" because '.' is below '/'.
  std::sort(names.begin(), names.end());
  return names;
}

std::string headOf(const fs::path& file, size_t count) {
  std::string bytes(count, '\0');
  std::ifstream in(file, std::ios::binary);
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  // Cut to what was really read; a file that cannot be opened gives an empty string, just like an
  // empty file.
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

std::optional<std::string> readWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in || in.bad()) return std::nullopt;
  return bytes.str();
}

std::string copyBytes(const fs::path& source, uint64_t offset, uint64_t count, const fs::path& target,
                      int64_t seconds) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return systemProblem(source);
  struct stat status {};
  ::fstat(in, &status);
  const mode_t mode = (status.st_mode & 0111) ? 0755 : 0644;
  // O_EXCL makes the call fail if the target exists, so two sources with one name on a disk give
  // an error instead of overwriting.
  const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (out < 0) {
    ::close(in);
    return systemProblem(target);
  }
  std::string problem;
  std::vector<char> buffer(kCopyChunk);
  while (count > 0 && problem.empty()) {
    // A count of 150000 is copied as 65536, 65536 and 18928 bytes. A count of 0 skips the loop and
    // leaves an empty, stamped file.
    const size_t want = static_cast<size_t>(std::min<uint64_t>(count, buffer.size()));
    const ssize_t got = ::pread(in, buffer.data(), want, static_cast<off_t>(offset));
    if (got <= 0) {
      problem = got < 0 ? systemProblem(source) : source.string() + ": shorter than it was";
    } else if (!writeAll(out, buffer.data(), static_cast<size_t>(got))) {
      problem = systemProblem(target);
    }
    // On an error got is -1, which would become a huge unsigned number, so it is clamped to 0.
    offset += static_cast<uint64_t>(std::max<ssize_t>(got, 0));
    count -= static_cast<uint64_t>(std::max<ssize_t>(got, 0));
  }
  ::close(in);
  // A delayed write error may show up only at close, so its result counts too, unless an earlier
  // problem is already recorded.
  if (::close(out) != 0 && problem.empty()) problem = systemProblem(target);
  if (problem.empty() && !setModificationTime(target, seconds)) problem = systemProblem(target);
  return problem;
}

std::string copyWhole(const fs::path& source, const fs::path& target) {
  std::error_code error;
  // If the source shrinks after this, copyBytes reports it as shorter; bytes added later are not
  // copied.
  const uintmax_t size = fs::file_size(source, error);
  const std::optional<int64_t> time = modificationTime(source);
  if (error || !time) return source.string() + ": cannot be read";
  return copyBytes(source, 0, size, target, *time);
}

std::string writeBytes(const fs::path& target, const std::string& bytes, std::optional<int64_t> seconds) {
  const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) return systemProblem(target);
  std::string problem = writeAll(out, bytes.data(), bytes.size()) ? "" : systemProblem(target);
  if (::close(out) != 0 && problem.empty()) problem = systemProblem(target);
  // Without a given time the file keeps the one it got from being written.
  if (problem.empty() && seconds && !setModificationTime(target, *seconds)) problem = systemProblem(target);
  return problem;
}

}  // namespace diskset
