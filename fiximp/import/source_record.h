// Source records: the lines of a source file, cut or padded to the record
// length. A carriage return ends a record, line feeds are ignored, tabs go
// to the next multiple of 8 columns, and Ctrl-Z (or the end of the file)
// ends the data.
#pragma once

#include <vector>

namespace fiximp {

class SourceRecordReader {
 public:
  // recordLength >= 1. Reads through the program's source reader, which
  // must be open.
  explicit SourceRecordReader(int recordLength);

  // Reads the next record; false when the input is finished.
  bool next();
  // The current record: exactly recordLength() characters, no NUL.
  const char* record() const { return record_.data(); }
  int recordLength() const { return static_cast<int>(record_.size()); }

 private:
  std::vector<char> record_;
  bool ended_ = false;  // end of file or Ctrl-Z seen: nothing more to read
};

}  // namespace fiximp
