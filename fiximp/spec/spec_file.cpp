#include "fiximp/spec/spec_file.h"

#include <cerrno>

#include "fiximp/spec/abort_on_file_error.h"
#include "fiximp/spec/spec_file_format.h"
#include "platform/files/dos_file.h"
#include "platform/files/host_path.h"

namespace fiximp {
namespace {

class FileByteSource : public SpecByteSource {
 public:
  explicit FileByteSource(int fd) : fd_(fd) {}
  bool readExact(void* buffer, size_t count) override {
    const long got = platform::readFull(fd_, buffer, count);
    if (got == static_cast<long>(count)) return true;
    // The file ended early: there is no system error to report, and errno
    // may still hold a stale one, so name the condition plainly.
    if (got >= 0) errno = ENODATA;
    return false;
  }

 private:
  int fd_;
};

// Closes fd without letting the close change the errno being reported.
void closeKeepingErrno(int fd) {
  const int saved = errno;
  platform::closeFile(fd);
  errno = saved;
}

// Removes the scratch file of a failed write, keeping the write's errno.
SpecFileError abandonScratchFile(int fd, const std::string& scratch) {
  const int saved = errno;
  if (fd >= 0) platform::closeFile(fd);
  platform::removeFile(scratch);
  return {"Invalid Write", saved};
}

// An existing spec file that cannot be opened for writing (read-only, or a
// directory) must stay as it is, as if it had been opened to be truncated.
bool targetIsWritable(std::string_view dosPath) {
  const int fd = platform::openFile(dosPath, platform::OpenMode::ReadWrite);
  if (fd < 0) return errno == ENOENT;
  platform::closeFile(fd);
  return true;
}

bool writeRecords(int fd, const ImportSpec& spec) {
  for (const SpecRecord& record : specRecords(spec)) {
    const auto header = encodeRecordHeader(record);
    const size_t payloadLength = record.text.size() + 1;  // with its NUL
    if (platform::writeFile(fd, header.data(), header.size()) != static_cast<long>(header.size()) ||
        platform::writeFile(fd, record.text.c_str(), payloadLength) != static_cast<long>(payloadLength))
      return false;
  }
  return true;
}

}  // namespace

bool tryReadSpecFile(std::string_view dosPath, ImportSpec& spec, SpecFileError& failure) {
  failure = {};
  const int fd = platform::openFile(dosPath, platform::OpenMode::Read);
  if (fd < 0) {
    failure = {"Cannot Open Input File", errno};
    return false;
  }
  FileByteSource source(fd);
  const SpecReadResult result = decodeSpecRecords(source, spec);
  closeKeepingErrno(fd);
  if (result == SpecReadResult::Truncated) failure = {"Invalid Read", errno};
  return result == SpecReadResult::Valid;
}

bool readSpecFile(std::string_view dosPath, ImportSpec& spec) {
  SpecFileError failure;
  const bool valid = tryReadSpecFile(dosPath, spec, failure);
  if (failure.failed()) {
    errno = failure.error;
    abortOnFileError(failure.message);
  }
  return valid;
}

bool readSpecFile() { return readSpecFile(platform::fileServicePath(specFileName.view()), importSpec); }

std::string scratchSpecFileName(std::string_view dosPath) {
  return platform::scratchFileName(std::string(dosPath) + ".$$$");
}

SpecFileError tryWriteSpecFile(std::string_view dosPath, const ImportSpec& spec) {
  if (!targetIsWritable(dosPath)) return {"Cannot Open Output File", errno};
  std::string scratch;
  const int fd = platform::createScratchFile(std::string(dosPath) + ".$$$", scratch);
  if (fd < 0) return {"Cannot Open Output File", errno};
  if (!writeRecords(fd, spec)) return abandonScratchFile(fd, scratch);
  if (!platform::putScratchFileInPlace(fd, scratch, dosPath)) return abandonScratchFile(-1, scratch);
  return {};
}

void writeSpecFile(std::string_view dosPath, const ImportSpec& spec) {
  const SpecFileError failure = tryWriteSpecFile(dosPath, spec);
  if (!failure.failed()) return;
  errno = failure.error;
  abortOnFileError(failure.message);
}

void writeSpecFile() { writeSpecFile(platform::fileServicePath(specFileName.view()), importSpec); }

}  // namespace fiximp
