#include "fiximp/import/source_reader.h"

#include <cerrno>
#include <cstdio>
#include <new>
#include <system_error>

#include "fiximp/import/break_flag.h"
#include "fiximp/import/fatal_stop.h"
#include "fiximp/import/source_read_ahead.h"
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
                              .ownBuffer = buffer,
                              .readsMayWait = !platform::isRegularFile(file),
                              .standardInput = standardInput,
                              .size = lengthOf(file)};
}

// A regular file of our own opening is read ahead; standard input is left
// where this program's reads would leave it, for whoever reads it next.
// Without a thread or the memory for it, the file is read here.
void startReadingAhead(SourceReader& r) {
  if (r.standardInput || r.readsMayWait) return;
  try {
    r.readAhead = new SourceReadAhead(r.file);
    r.startedAt = 0;
  } catch (const std::bad_alloc&) {
  } catch (const std::system_error&) {
  }
}

void stopReadingAhead(SourceReader& r) {
  delete r.readAhead;
  r.readAhead = nullptr;
  r.buffer = r.ownBuffer;
}

}  // namespace

bool openSource(std::string_view fileName) {
  closeSource();
  const int file =
      platform::openFile(platform::fileServicePath(fileName), platform::OpenMode::Read);
  if (file < 0) return false;
  startReading(file, false);
  startReadingAhead(sourceReader);
  return true;
}

bool openStandardInputSource() {
  closeSource();
  startReading(0, true);
  return true;
}

// A file read ahead stands beyond the blocks taken: they are counted.
long long sourceBytesRead() {
  const SourceReader& r = sourceReader;
  const int64_t at = r.startedAt >= 0 ? r.startedAt + r.blockBytes : platform::seekFile(r.file, 0, SEEK_CUR);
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

// The next block of the file, from the reader ahead while it reads, else
// read here. A reader ahead ends with the block that ends its reading; a
// later refill reads the file here, as every refill did before.
SourceBlock nextBlock(SourceReader& r) {
  if (r.readAhead != nullptr) {
    const SourceBlock block = r.readAhead->next();
    if (block.count > 0) return block;
    stopReadingAhead(r);
    return block;
  }
  const long count = platform::readFile(r.file, r.ownBuffer, kSourceBufferSize);
  return {r.ownBuffer, count, errno};
}

}  // namespace

int refillSource() {
  SourceReader& r = sourceReader;
  // After a break the file is not read again, and a read that waits for a
  // silent writer gives up: a record that never ends still ends. A regular
  // file never makes a read wait, so it needs no wait of its own.
  if (importInterrupted) return endOfSource(r);
  if (r.readsMayWait && !platform::awaitInputOrBreak(r.file)) return endOfSource(r);
  const SourceBlock block = nextBlock(r);
  if (block.count < 0) {
    // Keep what the import has stored so far before the program ends.
    errno = block.error;
    keepImportedRecords();
    abortOnFileError("Read Error");
  }
  if (block.count == 0) return endOfSource(r);
  r.buffer = block.bytes;
  r.blockBytes += block.count;
  r.fill = static_cast<int>(block.count);
  r.position = 1;
  return r.buffer[0];
}

void closeSource() {
  SourceReader& r = sourceReader;
  stopReadingAhead(r);
  delete[] r.ownBuffer;
  if (r.file >= 0 && !r.standardInput) platform::closeFile(r.file);
  r = SourceReader{};
}

}  // namespace fiximp
