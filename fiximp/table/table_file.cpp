// Opening and creating table files under their locks.
#include "fiximp/table/table_file.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "fiximp/table/table_errors.h"
#include "fiximp/table/table_handle.h"
#include "platform/files/dos_file.h"
#include "platform/files/dos_path.h"

namespace fiximp {

bool tableHeldElsewhere = false;

namespace {

// Code 10 stands for an open and a create alike.
TableFile failed(int fd, bool heldElsewhere) {
  if (fd >= 0) platform::closeFile(fd);
  tableHeldElsewhere = heldElsewhere;
  return TableFile{-1, table_error::createFailed};
}

// Locks an open file that must still be the one at its name; false (the
// file closed, tableHeldElsewhere said) if that fails.
bool lockAt(int fd, std::string_view fileName, platform::FileLock kind) {
  if (!platform::lockFile(fd, kind)) {
    failed(fd, errno == EWOULDBLOCK);
    return false;
  }
  if (!platform::isFileAt(fd, fileName)) {
    failed(fd, true);
    return false;
  }
  return true;
}

// The name an existing entry has in the host's case, so that the table
// made in its place keeps it; fileName if there is none.
std::string nameInPlace(std::string_view fileName) {
  std::optional<std::string> host = platform::hostPath(fileName);
  bool usable = host && !host->empty() && (*host)[0] == '/' &&
                host->find('\\') == std::string::npos;
  return usable ? *host : std::string(fileName);
}

// Opens and locks what is at the name, to be replaced: a file must open
// for writing and be held by no other program; a symbolic link (`old` -1)
// is replaced itself. False after a failure.
bool holdEntryToReplace(const std::string& fileName, int& old) {
  old = platform::openFile(fileName, platform::OpenMode::ReadWriteNoLink);
  const bool link = old < 0 && errno == ELOOP;
  if (old < 0 && !link) {
    failed(-1, false);
    return false;
  }
  return link || lockAt(old, fileName, platform::FileLock::Exclusive);
}

// The new table's bytes in its scratch file, on the disk; false after a
// failure.
bool writeScratch(int fd, std::span<const uint8_t> header) {
  return platform::writeFile(fd, header.data(), header.size()) == static_cast<long>(header.size()) &&
         platform::syncFileData(fd) == 0;
}

// Puts the scratch file at the name (over an entry only when `replace`)
// and makes the change durable; false after a failure.
bool renameIntoPlace(const std::string& scratch, const std::string& name, bool replace) {
  const bool renamed = replace ? platform::renameFile(scratch, name) : platform::renameNoReplace(scratch, name);
  return renamed && platform::syncDirectoryOf(name);
}

// Releases what a create held when it failed with `code`.
TableFile abandonCreate(int fd, const std::string& scratch, int old, int code) {
  if (fd >= 0) platform::closeFile(fd);
  platform::removeFile(scratch);
  if (old >= 0) platform::closeFile(old);
  return TableFile{-1, code};
}

}  // namespace

TableFile openTableFile(std::string_view fileName, TableAccess access) {
  const bool reading = access == TableAccess::Read;
  int fd = platform::openFile(fileName, reading ? platform::OpenMode::Read
                                                : platform::OpenMode::ReadWrite);
  if (fd < 0) return failed(-1, false);
  auto kind = reading ? platform::FileLock::Shared : platform::FileLock::Exclusive;
  if (!lockAt(fd, fileName, kind)) return TableFile{-1, table_error::openFailed};
  return TableFile{fd, 0};
}

TableFile createTableFile(std::string_view fileName, bool replace, std::span<const uint8_t> header) {
  const std::string name = replace ? nameInPlace(fileName) : std::string(fileName);
  int old = -1;
  if (platform::entryExists(name)) {
    if (!replace) return failed(-1, false);
    if (!holdEntryToReplace(name, old)) return TableFile{-1, table_error::createFailed};
  }
  std::string scratch;
  const int fd = platform::createScratchFile(name + ".$$$", scratch);
  if (fd < 0) return abandonCreate(fd, scratch, old, failed(-1, false).code);
  if (!platform::lockFile(fd, platform::FileLock::Exclusive))
    return abandonCreate(fd, scratch, old, failed(-1, true).code);
  if (!writeScratch(fd, header)) return abandonCreate(fd, scratch, old, table_error::headerWrite);
  if (!renameIntoPlace(scratch, name, replace))
    return abandonCreate(fd, scratch, old, failed(-1, false).code);
  if (old >= 0) platform::closeFile(old);
  return TableFile{fd, 0};
}

int readTableHeader(int fd, TableHeader& header, HeaderCheck check) {
  int64_t length = platform::seekFile(fd, 0, SEEK_END);
  if (length < 0 || platform::seekFile(fd, 0, SEEK_SET) != 0) return table_error::lseekFailed;
  std::vector<uint8_t> bytes(header_layout::fixedPartSize);
  long got = platform::readFull(fd, bytes.data(), bytes.size());
  if (got != static_cast<long>(bytes.size())) {
    if (got >= 0) tableProblem = "the file is shorter than a header";
    return table_error::headerRead;
  }
  decodeFixedPart(bytes, header);
  if (header.passwordWord != 0) return table_error::passwordProtected;
  if (header.headerSize > bytes.size()) {
    size_t have = bytes.size();
    bytes.resize(header.headerSize);
    got = platform::readFull(fd, bytes.data() + have, bytes.size() - have);
    if (got < 0) return table_error::headerRead;
    bytes.resize(have + static_cast<size_t>(got));
  }
  const auto fileLength = static_cast<uint64_t>(length);
  DecodeStatus status = check == HeaderCheck::Whole ? decodeHeader(bytes, fileLength, header)
                                                    : decodeHeaderShape(bytes, fileLength, header);
  if (!status.isOk()) {
    tableProblem = status.reason();
    return table_error::headerRead;
  }
  return 0;
}

int probeTableFile(std::string_view fileName, bool replace) {
  tableHeldElsewhere = false;
  const std::string name = replace ? nameInPlace(fileName) : std::string(fileName);
  if (platform::entryExists(name)) {
    if (!replace) return failed(-1, false).code;
    int old = -1;
    if (!holdEntryToReplace(name, old)) return table_error::createFailed;
    if (old >= 0) platform::closeFile(old);
  }
  if (!platform::mayCreateFile(name)) return failed(-1, false).code;
  return 0;
}

}  // namespace fiximp
