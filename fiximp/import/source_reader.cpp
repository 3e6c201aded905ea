#include "fiximp/import/source_reader.h"

#include <new>

#include "fiximp/import/break_flag.h"
#include "fiximp/import/fatal_stop.h"
#include "fiximp/spec/abort_on_file_error.h"
#include "platform/ctrl_break.h"
#include "platform/dos_file.h"

namespace fiximp {

SourceReader sourceReader;

bool openSource(std::string_view fileName) {
  closeSource();
  const int file = platform::openFile(fileName, platform::OpenMode::Read);
  if (file < 0) return false;
  unsigned char* buffer = new (std::nothrow) unsigned char[kSourceBufferSize];
  if (buffer == nullptr) {
    platform::closeFile(file);
    fatalStop("Out of Memory");
  }
  sourceReader = SourceReader{file, buffer, 0, kEndOfSource, !platform::isRegularFile(file)};
  return true;
}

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
  if (r.file >= 0) platform::closeFile(r.file);
  r = SourceReader{};
}

}  // namespace fiximp
