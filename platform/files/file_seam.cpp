// The real file seam: each call goes straight to the system.
#include "platform/files/file_seam.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

namespace platform {
namespace {

// A static inside the function is built at its first use, so code that runs while other files'
// globals are still being set up finds a finished seam.
FileSeam& realSeam() {
  static FileSeam seam;
  return seam;
}

// Null stands for the system's own seam. Otherwise it points to an object owned by whoever created
// the ScopedFileSeam, and that object must outlive it.
FileSeam* current = nullptr;

}  // namespace

// The system looks at mode only when flags hold O_CREAT or O_TMPFILE. Where a member shares its
// name with the system call, the leading :: is needed: the bare name would find the member itself
// and recurse.
int FileSeam::open(const char* hostPath, int flags, mode_t mode) {
  return ::open(hostPath, flags, mode);
}
ssize_t FileSeam::read(int fd, void* buffer, size_t count) { return ::read(fd, buffer, count); }
ssize_t FileSeam::pread(int fd, void* buffer, size_t count, off_t offset) {
  return ::pread(fd, buffer, count, offset);
}
ssize_t FileSeam::write(int fd, const void* buffer, size_t count) {
  return ::write(fd, buffer, count);
}
off_t FileSeam::lseek(int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); }
int FileSeam::close(int fd) { return ::close(fd); }
int FileSeam::fsync(int fd) { return ::fsync(fd); }
int FileSeam::fdatasync(int fd) { return ::fdatasync(fd); }
int FileSeam::syncFileRange(int fd, off_t offset, off_t count, unsigned int flags) {
  return ::sync_file_range(fd, offset, count, flags);
}
int FileSeam::syncfs(int fd) { return ::syncfs(fd); }
int FileSeam::flock(int fd, int operation) { return ::flock(fd, operation); }
int FileSeam::rename(const char* fromHostPath, const char* toHostPath) {
  return ::rename(fromHostPath, toHostPath);
}
int FileSeam::linkOpenFile(int fd, const char* hostPath) {
  // The descriptor itself, where the system lets a program name its own
  // unnamed files so (Linux 6.10 on; before, only with a privilege), else
  // its link in /proc, which any program may follow.
  if (::linkat(fd, "", AT_FDCWD, hostPath, AT_EMPTY_PATH) == 0) return 0;
  // Any other error, such as EEXIST for a name already taken, is the final answer, and errno stays
  // as linkat left it.
  if (errno != ENOENT && errno != EPERM) return -1;
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  // AT_SYMLINK_FOLLOW makes linkat name the file behind the /proc entry, not the entry itself: for
  // descriptor 7 the source is what /proc/self/fd/7 leads to.
  return ::linkat(AT_FDCWD, link.c_str(), AT_FDCWD, hostPath, AT_SYMLINK_FOLLOW);
}
int FileSeam::renameNoReplace(const char* fromHostPath, const char* toHostPath) {
  if (::renameat2(AT_FDCWD, fromHostPath, AT_FDCWD, toHostPath, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL) return -1;
  // link refuses an existing target in one step, so no entry can appear between a check and the
  // move. Until the unlink both names lead to the file, and they still do if the unlink fails and
  // -1 is returned.
  if (::link(fromHostPath, toHostPath) != 0) return -1;
  return ::unlink(fromHostPath);
}
ssize_t FileSeam::copyFileRange(int fromFd, int toFd, size_t count) {
  // With null offsets the kernel moves both file positions on by the bytes copied, which may be
  // fewer than count, so a caller can repeat the call for the rest.
  return ::copy_file_range(fromFd, nullptr, toFd, nullptr, count, 0);
}
int FileSeam::unlink(const char* hostPath) { return ::unlink(hostPath); }
int FileSeam::chmod(const char* hostPath, mode_t mode) { return ::chmod(hostPath, mode); }
int FileSeam::stat(const char* hostPath, struct stat* info) { return ::stat(hostPath, info); }
int FileSeam::lstat(const char* hostPath, struct stat* info) { return ::lstat(hostPath, info); }
int FileSeam::fstat(int fd, struct stat* info) { return ::fstat(fd, info); }
int FileSeam::mkdir(const char* hostPath, mode_t mode) { return ::mkdir(hostPath, mode); }
int FileSeam::rmdir(const char* hostPath) { return ::rmdir(hostPath); }
int FileSeam::statvfs(const char* hostPath, struct statvfs* info) {
  return ::statvfs(hostPath, info);
}
int FileSeam::access(const char* hostPath, int mode) { return ::access(hostPath, mode); }
int FileSeam::utimensat(const char* hostPath, const timespec times[2], int flags) {
  return ::utimensat(AT_FDCWD, hostPath, times, flags);
}
int FileSeam::futimens(int fd, const timespec times[2]) { return ::futimens(fd, times); }

namespace {

// Unknown is kept apart from Other: the file system gave no type, so the entry may still be a file
// or directory, while Other covers pipes, sockets and devices.
ListedEntry::Kind kindOf(unsigned char type) {
  switch (type) {
    case DT_DIR: return ListedEntry::Kind::Directory;
    case DT_REG: return ListedEntry::Kind::File;
    case DT_LNK: return ListedEntry::Kind::Link;
    case DT_UNKNOWN: return ListedEntry::Kind::Unknown;
    default: return ListedEntry::Kind::Other;
  }
}

}  // namespace

// The list is emptied at the start and again when reading fails midway, so a caller that gets -1
// never holds part of a directory.
int FileSeam::listDirectory(const char* hostPath, std::vector<ListedEntry>& entries) {
  entries.clear();
  DIR* dir = ::opendir(hostPath);
  if (!dir) return -1;
  // readdir tells its end from a failure only through errno.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    // The name is copied because the next readdir may overwrite the entry it points into.
    if (name != "." && name != "..") entries.push_back({std::string(name), kindOf(entry->d_type)});
    // The loop body may itself leave errno set, which would pass for a read error once readdir
    // returns null.
    errno = 0;
  }
  // Taken before closedir, which may change errno.
  const int readError = errno;
  ::closedir(dir);
  if (readError != 0) {
    entries.clear();
    errno = readError;
    return -1;
  }
  return 0;
}

// Goes through the virtual overload, so a replacement that overrides that one serves both forms.
int FileSeam::listDirectory(const char* hostPath, std::vector<std::string>& names) {
  std::vector<ListedEntry> entries;
  const int result = listDirectory(hostPath, entries);
  names.clear();
  for (ListedEntry& entry : entries) names.push_back(std::move(entry.name));
  return result;
}

FileSeam& fileSeam() { return current ? *current : realSeam(); }
bool fileSeamServesThreads() { return current == nullptr; }

// Keeping the former pointer lets replacements nest: with A installed and then B, the end of B
// brings back A. They must therefore end in the reverse order of their creation.
ScopedFileSeam::ScopedFileSeam(FileSeam& replacement) : previous_(current) {
  current = &replacement;
}
ScopedFileSeam::~ScopedFileSeam() { current = previous_; }

}  // namespace platform
