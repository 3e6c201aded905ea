#include "fiximp/import/source_reader.h"

#include <cstdio>
#include <new>

#include "fiximp/import/break_flag.h"
#include "fiximp/import/fatal_stop.h"
#include "fiximp/spec/abort_on_file_error.h"
#include "platform/files/dos_file.h"
#include "platform/files/host_path.h"
#include "platform/process/ctrl_break.h"

namespace fiximp {

SourceReader sourceReader;

namespace {

// A regular file's length, its position left where it was; -1 for others.
long long lengthOf(int file) {
  if (!platform::isRegularFile(file)) return -1;
  const int64_t at = platform::seekFile(file, 0, SEEK_CUR);
  const int64_t end = platform::seekFile(file, 0, SEEK_END);
  if (at < 0 || platform::seekFile(file, at, SEEK_SET) != at) return -1;
  return end;
}

// The reader for an open file, with its buffer.
void startReading(int file, bool standardInput) {
  unsigned char* buffer = new (std::nothrow) unsigned char[kSourceBufferSize];
  if (buffer == nullptr) {
    if (!standardInput) platform::closeFile(file);
    fatalStop("Out of Memory");
  }
  sourceReader = SourceReader{.file = file,
                              .buffer = buffer,
                              .readsMayWait = !platform::isRegularFile(file),
                              .standardInput = standardInput,
                              .size = lengthOf(file)};
}

}  // namespace

bool openSource(std::string_view fileName) {
  closeSource();
  const int file =
      platform::openFile(platform::fileServicePath(fileName), platform::OpenMode::Read);
  if (file < 0) return false;
  startReading(file, false);
  return true;
}

bool openStandardInputSource() {
  closeSource();
  startReading(0, true);
  return true;
}

long long sourceBytesRead() {
  const SourceReader& r = sourceReader;
  const int64_t at = platform::seekFile(r.file, 0, SEEK_CUR);
  if (at < 0) return -1;
  return at - (r.fill > r.position ? r.fill - r.position : 0);
}

long long sourceSize() { return sourceReader.size; }

namespace {

int endOfSource(SourceReader& r) {
  r.position = 0;
  r.fill = kEndOfSource;
  return kEndOfSource;
}

}  // namespace

int refillSource() {
  SourceReader& r = sourceReader;
  // After a break the file is not read again, and a read that waits for a
  // silent writer gives up: a record that never ends still ends. A regular
  // file never makes a read wait, so it needs no wait of its own.
  if (importInterrupted) return endOfSource(r);
  if (r.readsMayWait && !platform::awaitInputOrBreak(r.file)) return endOfSource(r);
  const long count = platform::readFile(r.file, r.buffer, kSourceBufferSize);
  if (count < 0) {
    // Keep what the import has stored so far before the program ends.
    keepImportedRecords();
    abortOnFileError("Read Error");
  }
  if (count == 0) return endOfSource(r);
  r.fill = static_cast<int>(count);
  r.position = 1;
  return r.buffer[0];
}

void closeSource() {
  SourceReader& r = sourceReader;
  delete[] r.buffer;
  if (r.file >= 0 && !r.standardInput) platform::closeFile(r.file);
  r = SourceReader{};
}

}  // namespace fiximp
