// The one narrow interface through which every file operation of the three
// programs reaches the host system. Tests replace it to make a chosen call
// fail (a full disk, a drive that is not ready, a short read).
#pragma once

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

namespace platform {

// One entry of a directory as its listing gives it: the kind is the file
// system's word, where it gives one (a symbolic link is a link, whatever it
// leads to).
struct ListedEntry {
  enum class Kind { Directory, File, Link, Other, Unknown };
  std::string name;
  Kind kind = Kind::Unknown;
};

class FileSeam {
 public:
  virtual ~FileSeam() = default;
  // Each mirrors the POSIX call of the same name: result and errno alike.
  virtual int open(const char* hostPath, int flags, mode_t mode);
  virtual ssize_t read(int fd, void* buffer, size_t count);
  virtual ssize_t pread(int fd, void* buffer, size_t count, off_t offset);
  virtual ssize_t write(int fd, const void* buffer, size_t count);
  // copy_file_range between the two files' own positions.
  virtual ssize_t copyFileRange(int fromFd, int toFd, size_t count);
  virtual off_t lseek(int fd, off_t offset, int whence);
  virtual int close(int fd);
  virtual int fsync(int fd);
  virtual int fdatasync(int fd);
  // sync_file_range: with SYNC_FILE_RANGE_WRITE, starts writing a range of
  // the file to the disk without waiting for it (nothing is made durable).
  virtual int syncFileRange(int fd, off_t offset, off_t count, unsigned int flags);
  // syncfs: every file of the file system that holds fd, written and
  // waited for at once (one wait for a batch of files, not one each).
  virtual int syncfs(int fd);
  virtual int flock(int fd, int operation);
  virtual int rename(const char* fromHostPath, const char* toHostPath);
  // rename that fails with EEXIST when any entry is at the target, a
  // dangling symbolic link included (renameat2 with RENAME_NOREPLACE).
  // Where the file system has no such rename (EINVAL), a hard link and the
  // removal of the old name, which ends the same.
  virtual int renameNoReplace(const char* fromHostPath, const char* toHostPath);
  // Gives the unnamed file open as fd (made with O_TMPFILE) the name
  // hostPath, as linkat does: EEXIST when an entry is there; ENOENT where
  // neither the descriptor nor its link in /proc/self/fd may be named.
  virtual int linkOpenFile(int fd, const char* hostPath);
  virtual int unlink(const char* hostPath);
  virtual int chmod(const char* hostPath, mode_t mode);
  virtual int stat(const char* hostPath, struct stat* info);
  virtual int lstat(const char* hostPath, struct stat* info);
  virtual int fstat(int fd, struct stat* info);
  virtual int mkdir(const char* hostPath, mode_t mode);
  virtual int rmdir(const char* hostPath);
  virtual int statvfs(const char* hostPath, struct statvfs* info);
  virtual int access(const char* hostPath, int mode);
  // utimensat relative to the working directory (AT_FDCWD).
  virtual int utimensat(const char* hostPath, const timespec times[2], int flags);
  virtual int futimens(int fd, const timespec times[2]);
  // The entries of a directory, "." and ".." left out, in the host's
  // order: 0, or -1 with errno set (opendir, readdir and closedir in one).
  virtual int listDirectory(const char* hostPath, std::vector<ListedEntry>& entries);
  // The same, the names alone.
  int listDirectory(const char* hostPath, std::vector<std::string>& names);
};

// The seam in force; the real system unless a test installed another.
FileSeam& fileSeam();
// Whether the seam in force may be called from several threads at once:
// the system's own may; a test's counts and records the calls of one.
bool fileSeamServesThreads();

// Installs a replacement seam for the lifetime of this object (tests only).
class ScopedFileSeam {
 public:
  explicit ScopedFileSeam(FileSeam& replacement);
  ~ScopedFileSeam();
  ScopedFileSeam(const ScopedFileSeam&) = delete;
  ScopedFileSeam& operator=(const ScopedFileSeam&) = delete;

 private:
  FileSeam* previous_;
};

}  // namespace platform
