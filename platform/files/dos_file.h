// DOS file services: open, create, read, write, seek and close, existence
// tests and removal, all through the file seam and the DOS path rules.
// A drive that is not ready is put to the device-error handler (see
// device_error.h) inside the operation that met it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/file_time.h"

namespace platform {

enum class OpenMode {
  Read,        // existing file, read only
  ReadNoWait,  // as Read, but opened without waiting: a FIFO with no writer,
               // or a device, opens at once (the caller refuses what is not a
               // regular file, see isRegularFile; a regular file reads as ever)
  ReadWrite,   // existing file, read and write
  ReadWriteNoLink,  // as ReadWrite, but a symbolic link at the name fails (ELOOP)
  Create,      // create or truncate, read and write (permission rw for all, less umask)
  CreateNew,   // create, failing (EEXIST) if any directory entry is at the name,
               // a symbolic link included, wherever it points; read and write
  Append,      // create if missing, writes go to the end
};

// Opens a DOS path (binary mode). Returns a descriptor, or -1 with errno set.
// A directory cannot be opened as a file (EISDIR), as on DOS.
int openFile(std::string_view dosPath, OpenMode mode);
// What a file opened only to be read is, from the one look that tells it
// from a directory.
struct OpenedFile {
  bool regular = false;  // a regular file, whose reads never wait (not a FIFO or device)
  FileTime modified;
};
// As openFile; for Read and ReadNoWait, `opened` (unless nullptr) says what
// the file is.
int openFile(std::string_view dosPath, OpenMode mode, OpenedFile* opened);

// One read; EINTR is retried. Returns bytes read, 0 at end, -1 on failure.
long readFile(int fd, void* buffer, size_t count);
// Reads until count bytes or the end of the file; -1 on failure.
long readFull(int fd, void* buffer, size_t count);
// Writes all bytes unless the system fails; returns the bytes written
// (fewer than count after a failure, errno set).
long writeFile(int fd, const void* buffer, size_t count);
// Copies up to count bytes from one open file's position to the other's
// inside the system, without passing them through this program; both
// positions move on. Returns the bytes copied, 0 at the end of the source,
// or -1 with errno (EXDEV, EINVAL, EBADF for a target opened to append:
// files the system cannot copy so, which the caller reads and writes).
long copyBetweenFiles(int fromFd, int toFd, size_t count);
// Copies the rest of one open file onto the other, for a thread beside
// the main one: inside the system where it can, else through a buffer of
// this call's own. A device error is returned (never put to the handler,
// whose questions are the main thread's) and no state of this library is
// touched, so the main thread may go on opening and closing files
// meanwhile. False with errno at the first failure.
bool copyRestUnattended(int fromFd, int toFd);
// Reads at `offset` without moving the file position, until count bytes or
// the end of the file; -1 on failure.
long readAt(int fd, void* buffer, size_t count, int64_t offset);
// Seeks; returns the new position or -1.
int64_t seekFile(int fd, int64_t offset, int whence);
// Waits until the file is on the disk: its data, its size and its times.
int syncFile(int fd);
// Waits until the file's data and size (not its times) are on the disk.
int syncFileData(int fd);
// Asks the system to start writing a range of the file to the disk now,
// without waiting, so that a later syncFileData has less to wait for. A
// hint: nothing fails.
void startWriteback(int fd, int64_t offset, int64_t count);
// Waits until every file of the file system that holds the directory at
// dosPath is on the disk, its data and what is needed to read it back (the
// host's syncfs): one wait for a batch of files, where each file's own sync
// would wait for the disk once per file. False with errno on failure.
bool syncFileSystemOf(std::string_view dosPath);
// The same for a host directory (the unpacker's destination is one).
bool syncHostFileSystem(const std::string& hostDirectory);
// Waits until the entries of the directory at dosPath (files made, renamed
// or removed in it) are on the disk: a file's own sync does not cover the
// entry that names it. A directory the system cannot sync (EINVAL), or
// that this program may not open to sync (EACCES), has nothing it could
// do: true. False with errno otherwise.
bool syncDirectory(std::string_view dosPath);
// The same for the directory that holds the entry at dosPath.
bool syncDirectoryOf(std::string_view dosPath);

// An advisory lock on a whole open file (the host's flock), held until the
// descriptor is closed. Never waits: false with errno EWOULDBLOCK when
// another open of the file holds a lock that conflicts.
enum class FileLock { Shared, Exclusive };
bool lockFile(int fd, FileLock kind);
// Whether dosPath still leads to the file open as fd (no other file was put
// in its place since it was opened).
bool isFileAt(int fd, std::string_view dosPath);
// Whether fd is a regular file, whose reads never wait for a writer (a pipe,
// a FIFO or a terminal may).
bool isRegularFile(int fd);
int closeFile(int fd);

// Existence only, no access mode: true for a file or directory.
bool fileExists(std::string_view dosPath);
bool isDirectory(std::string_view dosPath);
// Any directory entry at all: also a symbolic link that leads nowhere.
bool entryExists(std::string_view dosPath);
// Whether a new file could be made at dosPath, as far as the system tells
// without making one: the directory it would be in exists and this program
// may add entries to it. False with errno set otherwise.
bool mayCreateFile(std::string_view dosPath);
// Removes the directory entry (a symbolic link itself, never its target).
bool removeFile(std::string_view dosPath);
// Replaces an existing target in one step (the host's rename), so that a
// file can be rewritten safely through a temporary one.
bool renameFile(std::string_view fromDosPath, std::string_view toDosPath);
// As renameFile, but never over an existing entry: false with EEXIST when
// any is at the target, a symbolic link that leads nowhere included.
bool renameNoReplace(std::string_view fromDosPath, std::string_view toDosPath);
// The scratch file in which the new contents of a file are written before
// a rename puts them in its place: `scratchBase` (a path beside the file,
// such as "CONFIG.$$$") followed by this program's process number, so that
// two programs replacing one file at the same time never write into each
// other's scratch file, and each rename puts a whole file in place.
std::string scratchFileName(std::string_view scratchBase);
// Creates that file new (read and write); one left by an ended program of
// the same number is removed first. -1 with errno on failure; `scratchPath`
// gets the name either way, for the caller to remove.
//
// Scratch bases end in "$$$" ("CONFIG.$$$", "SALES.SPC.$$$"). The first time
// a program makes a scratch file in a directory, the scratch files there of
// programs that no longer run (a name ending in "$$$" and the number of no
// running process) are removed: what a killed program left goes with the
// next run that writes there.
int createScratchFile(std::string_view scratchBase, std::string& scratchPath);
// Puts the scratch file written through `fd` in the place of `target`, so
// that a power cut at any moment leaves the old file or the new one whole:
// syncs the scratch file (syncFile), closes it, renames it over `target`
// and syncs the directory that holds `target`. `fd` is closed in every
// case. False with errno when a step failed; the scratch file is then for
// the caller to remove, and `target` is as it was unless only the
// directory's sync failed.
bool putScratchFileInPlace(int fd, std::string_view scratchPath, std::string_view target);

// Creates one directory (permission rwx for all, less umask).
bool makeDirectory(std::string_view dosPath);
// Lets the file be run as a program: execute permission wherever it may be
// read (a copied program keeps its read permissions, less umask).
bool makeExecutable(std::string_view dosPath);

// The system's error text for the last failure.
std::string lastErrorText();

}  // namespace platform
