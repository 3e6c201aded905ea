// Source records: the lines of a source file, cut or padded to the record
// length. A line ends at CR, at LF or at CR LF (one end, not two), so DOS
// and Linux text files read alike; tabs go to the next multiple of 8
// columns, and Ctrl-Z (or the end of the file) ends the data.
#pragma once

#include <vector>

namespace fiximp {

class SourceRecordReader {
 public:
  // recordLength >= 1. Reads through the program's source reader, which
  // must be open.
  explicit SourceRecordReader(int recordLength);
  // The record may point into the reader's own buffer: not to be copied.
  SourceRecordReader(const SourceRecordReader&) = delete;
  SourceRecordReader& operator=(const SourceRecordReader&) = delete;

  // Reads the next record; false when the input is finished.
  bool next();
  // The current record: exactly recordLength() characters, no NUL. Valid
  // until the next call of next() (it may lie in the source reader's buffer).
  const char* record() const { return current_; }
  int recordLength() const { return static_cast<int>(record_.size()); }

 private:
  bool lineInBuffer();
  bool assembleRecord();
  void padFrom(int stored);
  void endLineAtCarriageReturn();

  std::vector<char> record_;  // a record put together from its bytes
  const char* current_;       // record_, or a whole line in the reader's buffer
  bool ended_ = false;        // end of file or Ctrl-Z seen: nothing more to read
  // The CR that ended the last line was the last byte of a block: a LF
  // at the start of the next block belongs to it.
  bool lineFeedPending_ = false;
};

}  // namespace fiximp
