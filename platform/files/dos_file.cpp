// DOS file services over the file seam.
#include "platform/files/dos_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/files/device_error_retry.h"
#include "platform/files/directory_names.h"
#include "platform/files/dos_path.h"
#include "platform/files/file_seam.h"

namespace platform {
namespace {

// Less the umask: DOS files have no owner, so everyone may read and write.
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kNewDirectoryMode = 0777;

int openFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::Read: return O_RDONLY;
    // O_NONBLOCK keeps the open from waiting, as it otherwise would on a named pipe that has no
    // writer yet.
    case OpenMode::ReadNoWait: return O_RDONLY | O_NONBLOCK;
    case OpenMode::ReadWrite: return O_RDWR;
    // With O_NOFOLLOW the open fails with ELOOP when the last part of the path is a symbolic link,
    // so the link's target is never changed through it.
    case OpenMode::ReadWriteNoLink: return O_RDWR | O_NOFOLLOW;
    case OpenMode::Create: return O_RDWR | O_CREAT | O_TRUNC;
    // O_EXCL makes the test for an existing entry and the creation one step: of two programs
    // creating the same name, one gets EEXIST.
    case OpenMode::CreateNew: return O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
    case OpenMode::Append: return O_WRONLY | O_CREAT | O_APPEND;
  }
  return O_RDONLY;
}

// Host path of a DOS path; an unmapped drive fails as "no such device".
bool toHost(std::string_view dosPath, std::string& host) {
  auto path = hostPath(dosPath);
  if (!path) return false;
  host = std::move(*path);
  return true;
}

// The same for a path that is to be changed: a write-protected drive (one
// of floppy images) fails with EROFS.
bool toWritableHost(std::string_view dosPath, std::string& host) {
  auto path = hostPathForWriting(dosPath);
  if (!path) return false;
  host = std::move(*path);
  return true;
}

// stat (or lstat, not following a final symbolic link) of a DOS path.
bool statPath(std::string_view dosPath, struct stat& info, bool followLink = true) {
  // The path is mapped to the host again on each try, since a retry may find the drive in another
  // state than the first attempt did.
  return retryOnPath(dosPath, [&] {
    std::string host;
    if (!toHost(dosPath, host)) return false;
    return (followLink ? fileSeam().stat(host.c_str(), &info)
                       : fileSeam().lstat(host.c_str(), &info)) == 0;
  });
}

bool onlyReads(OpenMode mode) { return mode == OpenMode::Read || mode == OpenMode::ReadNoWait; }

// One attempt, without retries; -1 leaves the reason in errno. `opened` is filled only by a
// successful open in one of the two reading modes; the other modes return before it is touched.
int openOnce(std::string_view dosPath, OpenMode mode, OpenedFile* opened) {
  std::string host;
  if (!(onlyReads(mode) ? toHost(dosPath, host) : toWritableHost(dosPath, host))) return -1;
  int fd = fileSeam().open(host.c_str(), openFlags(mode) | O_CLOEXEC, kNewFileMode);
  if (fd < 0) return -1;
  // Also noted when the file was there before: a listing holds its spellings in a set, so adding
  // one twice changes nothing.
  if (openFlags(mode) & O_CREAT) noteEntryAdded(host);
  // Linux opens a directory for reading (for writing it refuses with
  // EISDIR); DOS never treats one as a file.
  if (!onlyReads(mode)) return fd;
  struct stat info;
  // Examining the descriptor instead of the path describes the very file that was opened, even if
  // the name has since been given to another.
  const bool examined = fileSeam().fstat(fd, &info) == 0;
  if (examined && !S_ISDIR(info.st_mode)) {
    if (opened != nullptr) *opened = {S_ISREG(info.st_mode), modificationOf(info)};
    return fd;
  }
  // Kept in a local because the close below may overwrite errno.
  const int error = examined ? EISDIR : errno;
  fileSeam().close(fd);
  errno = error;
  return -1;
}

constexpr std::string_view kScratchMark = "$$$";

// The process number a scratch file's name ends with ("CONFIG.$$$4711"), or
// 0 when the name is no scratch file's.
pid_t scratchOwner(std::string_view name) {
  // For "CONFIG.$$$4711" the last character that is no digit is at 9, so `digits` is 10 and "4711"
  // follows. A name made of digits alone gives npos, and npos + 1 wraps to 0.
  const size_t digits = name.find_last_not_of("0123456789") + 1;
  // Nine digits at most keep the number within pid_t, and std::stol below from throwing for one
  // out of range.
  if (digits == name.size() || name.size() - digits > 9) return 0;
  if (!name.substr(0, digits).ends_with(kScratchMark)) return 0;
  return static_cast<pid_t>(std::stol(std::string(name.substr(digits))));
}

// Signal 0 delivers nothing and only checks that the process exists. EPERM means that it does, but
// belongs to another user, so its files must stay.
bool processRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// Removes the scratch files of ended programs from a host directory, once
// a run. Nothing here is fatal: a file that stays is only untidy.
void removeStaleScratchFiles(const std::string& hostDirectory) {
  static std::set<std::string> swept;
  // The directory counts as swept before it is listed, so one that cannot be listed is not tried
  // again in this run.
  if (!swept.insert(hostDirectory).second) return;
  const int saved = errno;
  std::vector<std::string> names;
  if (fileSeam().listDirectory(hostDirectory.c_str(), names) == 0) {
    for (const std::string& name : names) {
      const pid_t owner = scratchOwner(name);
      // The test for 0 has to come before processRuns, as kill takes 0 to mean the caller's own
      // process group. A file with this process's number is left for createScratchFile to deal
      // with.
      if (owner <= 0 || owner == ::getpid() || processRuns(owner)) continue;
      const std::string path = hostDirectory + "/" + name;
      if (fileSeam().unlink(path.c_str()) == 0) noteEntryRemoved(path);
    }
  }
  errno = saved;
}

// A call on a descriptor, repeated after a signal and on a device error's
// Retry.
template <typename Call>
int untilNotInterrupted(int fd, Call&& call) {
  int result;
  do {
    result = retryOnDescriptor(fd, call);
  } while (result < 0 && errno == EINTR);
  return result;
}

// The directory part of a host path ("." for a bare name).
std::string hostDirectoryOf(const std::string& host) {
  const size_t slash = host.rfind('/');
  if (slash == std::string::npos) return ".";
  // "/NEW.TXT" has its slash at 0 and gives "/", where the plain substr would give an empty path;
  // "/c/OUT/NEW.TXT" gives "/c/OUT".
  return slash == 0 ? "/" : host.substr(0, slash);
}

bool syncHostDirectory(const std::string& directory) {
  int fd = fileSeam().open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  // A directory that may not be read cannot be opened for an fsync; this counts as success, so
  // that a missing read permission does not fail the caller's whole operation.
  if (fd < 0) return errno == EACCES;
  // EINVAL is how a file system says that it cannot fsync a directory, and it is accepted too.
  // Other errors, such as EIO, are reported.
  const bool synced = fileSeam().fsync(fd) == 0 || errno == EINVAL;
  const int error = errno;
  fileSeam().close(fd);
  errno = error;
  return synced;
}

}  // namespace

int openFile(std::string_view dosPath, OpenMode mode) { return openFile(dosPath, mode, nullptr); }

int openFile(std::string_view dosPath, OpenMode mode, OpenedFile* opened) {
  int fd = retryOnPath(dosPath, [&] { return openOnce(dosPath, mode, opened); });
  // Later calls have only the descriptor, so the drive is remembered here for retryOnDescriptor to
  // name in a device error. closeFile forgets it again.
  if (fd >= 0) rememberDescriptorDrive(fd, driveOf(dosPath));
  return fd;
}

// Returns what a single successful read gives, which may be less than `count`, and 0 at the end of
// the file. readFull is the one that goes on until the buffer is full.
long readFile(int fd, void* buffer, size_t count) {
  ssize_t got;
  do {
    got = retryOnDescriptor(fd, [&] { return fileSeam().read(fd, buffer, count); });
  } while (got < 0 && errno == EINTR);
  return static_cast<long>(got);
}

long copyBetweenFiles(int fromFd, int toFd, size_t count) {
  ssize_t copied;
  do {
    // The drive named in a device error is the one `toFd` was opened on, whichever side of the
    // copy failed.
    copied = retryOnDescriptor(toFd, [&] { return fileSeam().copyFileRange(fromFd, toFd, count); });
  } while (copied < 0 && errno == EINTR);
  return static_cast<long>(copied);
}

namespace {

// As much as the system moves in one call, and the buffer of a copy that
// passes through this program.
constexpr size_t kSystemCopyLimit = size_t{1} << 30;
constexpr size_t kUnattendedBufferSize = 64 * 1024;

// Copies inside the system; false when the rest must pass through a
// buffer (EXDEV, EINVAL...: files the system cannot copy so), with
// `failed` set when the disk is full.
bool copyInsideTheSystemUnattended(int fromFd, int toFd, bool& failed) {
  for (;;) {
    const ssize_t copied = fileSeam().copyFileRange(fromFd, toFd, kSystemCopyLimit);
    // No offsets are passed: both descriptors' positions move on with the copy, so the next round,
    // or the buffered copy after a refusal, continues where this one stopped.
    if (copied > 0) continue;
    if (copied == 0) return true;
    if (errno == EINTR) continue;
    // These would stop a buffered copy as well: disk full, quota used up, file too large. errno is
    // left as it is for the caller to read.
    failed = errno == ENOSPC || errno == EDQUOT || errno == EFBIG;
    return false;
  }
}

// Calls the seam directly, so a device error is returned to the caller and never put to the
// handler. A short write is continued from the first byte not yet written.
bool writeAllUnattended(int fd, const char* bytes, size_t count) {
  while (count > 0) {
    const ssize_t put = fileSeam().write(fd, bytes, count);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = ENOSPC;
      return false;
    }
    bytes += put;
    count -= static_cast<size_t>(put);
  }
  return true;
}

}  // namespace

// Copies from both files' present positions to the end of `fromFd`, first inside the system and
// then, if that is refused, through a buffer. It goes round the device error handler throughout.
// After a failure `toFd` keeps whatever was already copied.
bool copyRestUnattended(int fromFd, int toFd) {
  bool failed = false;
  if (copyInsideTheSystemUnattended(fromFd, toFd, failed)) return true;
  if (failed) return false;
  std::vector<char> buffer(kUnattendedBufferSize);
  for (;;) {
    const ssize_t got = fileSeam().read(fromFd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!writeAllUnattended(toFd, buffer.data(), static_cast<size_t>(got))) return false;
  }
}

// A result below `count` means that the file ended: a 6-byte file read into 16 bytes gives 6, then
// 0, and returns 6. An error part of the way returns -1, although the position has already moved
// past the bytes read before it.
long readFull(int fd, void* buffer, size_t count) {
  auto* bytes = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < count) {
    long got = readFile(fd, bytes + done, count - done);
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<long>(done);
}

// Unlike readFull this never returns -1: it returns the bytes written before the error. If 4 of 10
// bytes fit, the result is 4 with errno set, so callers must compare the result with `count`.
long writeFile(int fd, const void* buffer, size_t count) {
  const auto* bytes = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < count) {
    ssize_t put = retryOnDescriptor(
        fd, [&] { return fileSeam().write(fd, bytes + done, count - done); });
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) break;
    if (put == 0) {  // no progress and no error: the device is full
      errno = ENOSPC;
      break;
    }
    done += static_cast<size_t>(put);
  }
  return static_cast<long>(done);
}

long readAt(int fd, void* buffer, size_t count, int64_t offset) {
  auto* bytes = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < count) {
    // pread leaves the descriptor's own position alone, so each round works out its place: from
    // offset 100, after 30 bytes, the next read is at 130.
    const auto at = static_cast<off_t>(offset + static_cast<int64_t>(done));
    ssize_t got =
        retryOnDescriptor(fd, [&] { return fileSeam().pread(fd, bytes + done, count - done, at); });
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<long>(done);
}

int64_t seekFile(int fd, int64_t offset, int whence) {
  return retryOnDescriptor(fd, [&] { return fileSeam().lseek(fd, static_cast<off_t>(offset), whence); });
}

int syncFile(int fd) {
  return untilNotInterrupted(fd, [fd] { return fileSeam().fsync(fd); });
}

// fdatasync may leave out metadata that is not needed to read the data back, such as the time of
// modification; syncFile writes that too.
int syncFileData(int fd) {
  return untilNotInterrupted(fd, [fd] { return fileSeam().fdatasync(fd); });
}

// Only starts the writing and does not wait for it, and the result is dropped. It promises nothing
// about what is on the disk; that takes syncFile or syncFileData.
void startWriteback(int fd, int64_t offset, int64_t count) {
  fileSeam().syncFileRange(fd, static_cast<off_t>(offset), static_cast<off_t>(count),
                           SYNC_FILE_RANGE_WRITE);
}

bool lockFile(int fd, FileLock kind) {
  // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK instead of waiting for its
  // release.
  const int operation = (kind == FileLock::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  return untilNotInterrupted(fd, [=] { return fileSeam().flock(fd, operation); }) == 0;
}

// Device and inode together identify a file, so this turns false once the path has been removed or
// another file renamed over it, even though `fd` still reads the old one.
bool isFileAt(int fd, std::string_view dosPath) {
  struct stat open, entry;
  return fileSeam().fstat(fd, &open) == 0 && statPath(dosPath, entry) &&
         open.st_dev == entry.st_dev && open.st_ino == entry.st_ino;
}

bool isRegularFile(int fd) {
  struct stat info;
  return fileSeam().fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

// Not retried on EINTR: Linux has released the descriptor either way.
int closeFile(int fd) {
  // Forgotten before the close, because the number is free for the next open as soon as the close
  // is done, and that file may be on another drive.
  forgetDescriptorDrive(fd);
  return fileSeam().close(fd);
}

// True for a directory as well. The stat follows links, so a symbolic link whose target is missing
// counts as absent; entryExists would find it.
bool fileExists(std::string_view dosPath) {
  struct stat info;
  return statPath(dosPath, info);
}

bool isDirectory(std::string_view dosPath) {
  struct stat info;
  return statPath(dosPath, info) && S_ISDIR(info.st_mode);
}

bool entryExists(std::string_view dosPath) {
  struct stat info;
  return statPath(dosPath, info, false);
}

bool mayCreateFile(std::string_view dosPath) {
  return retryOnPath(dosPath, [dosPath] {
    std::string host;
    if (!toWritableHost(dosPath, host)) return false;
    // Creating an entry takes write and search permission on the directory, so that is what is
    // checked. Whether the file itself exists plays no part.
    return fileSeam().access(hostDirectoryOf(host).c_str(), W_OK | X_OK) == 0;
  });
}

bool removeFile(std::string_view dosPath) {
  return retryOnPath(dosPath, [dosPath] {
    std::string host;
    if (!toWritableHost(dosPath, host) || fileSeam().unlink(host.c_str()) != 0) return false;
    noteEntryRemoved(host);
    return true;
  });
}

// The base should end in "$$$": "CONFIG.$$$" in process 4711 gives "CONFIG.$$$4711", the form
// scratchOwner recognises when it looks for leftovers.
std::string scratchFileName(std::string_view scratchBase) {
  return std::string(scratchBase) + std::to_string(::getpid());
}

int createScratchFile(std::string_view scratchBase, std::string& scratchPath) {
  scratchPath = scratchFileName(scratchBase);
  // A path that cannot be mapped or written only skips the sweep; the openFile below then fails
  // for the same reason and reports it.
  if (std::optional<std::string> host = hostPathForWriting(scratchPath)) removeStaleScratchFiles(hostDirectoryOf(*host));
  int fd = openFile(scratchPath, OpenMode::CreateNew);
  // The sweep spares files with this process's number, so one left by an earlier process of the
  // same number is still in the way. It is removed and the creation tried once more.
  if (fd < 0 && errno == EEXIST && removeFile(scratchPath)) fd = openFile(scratchPath, OpenMode::CreateNew);
  return fd;
}

bool makeExecutable(std::string_view dosPath) {
  return retryOnPath(dosPath, [dosPath] {
    std::string host;
    struct stat info;
    if (!toWritableHost(dosPath, host) || fileSeam().stat(host.c_str(), &info) != 0) return false;
    mode_t readable = info.st_mode & (S_IRUSR | S_IRGRP | S_IROTH);
    // For mode 0640 `readable` is 0440, which shifted by two is 0110, giving 0750: those who may
    // read may now execute. The mask 07777 drops the file type bits of st_mode.
    mode_t mode = (info.st_mode & 07777) | (readable >> 2);  // r to x, bit for bit
    return fileSeam().chmod(host.c_str(), mode) == 0;
  });
}

namespace {

// The host's rename, or one that never replaces (`replace` false).
bool renameEntry(std::string_view fromDosPath, std::string_view toDosPath, bool replace) {
  auto renameOnce = [=] {
    std::string from, to;
    if (!toWritableHost(fromDosPath, from) || !toWritableHost(toDosPath, to)) return false;
    const int result = replace ? fileSeam().rename(from.c_str(), to.c_str())
                               : fileSeam().renameNoReplace(from.c_str(), to.c_str());
    if (result != 0) return false;
    // Removed first, then added: if both paths are the same entry, the other order would leave the
    // name out of the kept listing.
    noteEntryRemoved(from);
    noteEntryAdded(to);
    return true;
  };
  // Either drive may be the one that is not ready.
  return retryDeviceErrors(renameOnce, [=](int error) {
    // The source drive is looked at first, and the target's only when the source is not the one at
    // fault.
    auto drive = notReadyDrive(fromDosPath, error);
    return drive ? drive : notReadyDrive(toDosPath, error);
  });
}

}  // namespace

bool renameFile(std::string_view fromDosPath, std::string_view toDosPath) {
  return renameEntry(fromDosPath, toDosPath, true);
}

bool renameNoReplace(std::string_view fromDosPath, std::string_view toDosPath) {
  return renameEntry(fromDosPath, toDosPath, false);
}

bool syncDirectory(std::string_view dosPath) {
  return retryOnPath(dosPath, [dosPath] {
    std::string host;
    return toHost(dosPath, host) && syncHostDirectory(host);
  });
}

bool syncFileSystemOf(std::string_view dosPath) {
  return retryOnPath(dosPath, [dosPath] {
    std::string host;
    return toHost(dosPath, host) && syncHostFileSystem(host);
  });
}

// syncfs writes out the whole file system that holds the directory, not just its entries; the
// descriptor only serves to point at it. A directory that cannot be opened is a failure here,
// unlike in syncHostDirectory.
bool syncHostFileSystem(const std::string& hostDirectory) {
  const int fd = fileSeam().open(hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  int result;
  do {
    result = fileSeam().syncfs(fd);
  } while (result != 0 && errno == EINTR);
  const int error = errno;
  fileSeam().close(fd);
  errno = error;
  return result == 0;
}

// Syncs the directory that holds the path, which is what makes a creation or rename of that entry
// last through a crash; syncDirectory syncs the named directory itself.
bool syncDirectoryOf(std::string_view dosPath) {
  return retryOnPath(dosPath, [dosPath] {
    std::string host;
    return toHost(dosPath, host) && syncHostDirectory(hostDirectoryOf(host));
  });
}

// The contents are synced before the rename, so the target's name is never given to a file whose
// data failed to reach the disk. `fd` is closed whatever happens, and a scratch file that was not
// renamed is left where it is.
bool putScratchFileInPlace(int fd, std::string_view scratchPath, std::string_view target) {
  const bool synced = syncFile(fd) == 0;
  const int syncError = errno;
  const bool closed = closeFile(fd) == 0;
  // A failed sync is the first cause, so its error is put back over whatever the close left in
  // errno.
  if (!synced) errno = syncError;
  if (!synced || !closed) return false;
  // False can also mean that the rename was done and only the directory sync failed, in which case
  // the target already has the new contents.
  return renameFile(scratchPath, target) && syncDirectoryOf(target);
}

bool makeDirectory(std::string_view dosPath) {
  return retryOnPath(dosPath, [dosPath] {
    std::string host;
    if (!toWritableHost(dosPath, host) || fileSeam().mkdir(host.c_str(), kNewDirectoryMode) != 0) return false;
    noteEntryAdded(host);
    return true;
  });
}

// Reads errno as it stands, so it has to be called before another call can change it.
std::string lastErrorText() { return std::strerror(errno); }

}  // namespace platform
