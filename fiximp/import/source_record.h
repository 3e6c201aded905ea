// Source records: the lines of a source file, cut or padded to the record
// length. A line ends at CR, at LF or at CR LF (one end, not two), so DOS
// and Linux text files read alike; tabs go to the next multiple of 8
// columns, and Ctrl-Z (or the end of the file) ends the data.
#pragma once

#include <vector>

#include "fiximp/import/source_bytes.h"
#include "fiximp/import/source_reader.h"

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
  bool next() {
    if (ended_) return false;
    return lineInBuffer() || assembleRecord();
  }
  // The current record: exactly recordLength() characters, no NUL. Valid
  // until the next call of next() (it may lie in the source reader's buffer).
  const char* record() const { return current_; }
  int recordLength() const { return static_cast<int>(record_.size()); }

 private:
  // Most lines are no shorter than the record and lie whole in the buffer,
  // line end included: then the record is the line's first columns where
  // they stand, and nothing is copied. Taken in where next() is called.
  bool lineInBuffer() {
    const SourceReader& r = sourceReader;
    if (r.position >= r.fill) return false;
    const unsigned char* from = r.buffer + r.position;
    const unsigned char* end = r.buffer + r.fill;
    const unsigned char* to = plainRunEnd(from, end);
    if (to == end || !isLineEnd(*to) || to - from < recordLength()) return false;
    current_ = reinterpret_cast<const char*>(from);
    skipSourceBytes(static_cast<size_t>(to - from) + 1);
    if (*to == kCarriageReturn) endLineAtCarriageReturn();
    return true;
  }
  static constexpr bool isLineEnd(unsigned char c) { return c == kCarriageReturn || c == kLineFeed; }

  bool assembleRecord();
  void padFrom(int stored);
  // A CR ends the line; a LF right behind it is part of the same line end,
  // also when it starts the next block. The buffer is then used up, so the
  // next record is put together byte by byte, and that looks at the LF.
  void endLineAtCarriageReturn() {
    const SourceReader& r = sourceReader;
    if (r.position >= r.fill)
      lineFeedPending_ = true;
    else if (r.buffer[r.position] == kLineFeed)
      skipSourceBytes(1);
  }

  std::vector<char> record_;  // a record put together from its bytes
  const char* current_;       // record_, or a whole line in the reader's buffer
  bool ended_ = false;        // end of file or Ctrl-Z seen: nothing more to read
  // The CR that ended the last line was the last byte of a block: a LF
  // at the start of the next block belongs to it.
  bool lineFeedPending_ = false;
};

}  // namespace fiximp
