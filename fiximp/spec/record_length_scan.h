// The record-length scan: counts the records of a source file and finds the
// longest, tabs expanded, without touching the screen (the Length selection
// shows the result; the benchmark runs the scan alone).
//
// Record rules:
// - A record ends at CR, at LF or at CR LF (one end, not two), as the
//   import reads source lines.
// - A tab advances the length to the next multiple of 8.
// - Ctrl-Z at the start of a record ends the data; after other characters
//   it ends the record, and reading goes on behind it.
// - A last line without its end is not counted.
// - A record stops growing at kLongestScannedRecord: the rest of an
//   overlong line is measured as the next record. A line end right behind
//   that point ends the record itself, so a line of exactly that length is
//   one record.
#pragma once

namespace fiximp {

inline constexpr int kLongestScannedRecord = 32500;

struct RecordLengthScan {
  long records = 0;
  int greatestLength = 0;  // at most kLongestScannedRecord + 7 (a tab at the cut)
  bool operator==(const RecordLengthScan&) const = default;
};

// Scans the open source file (openSource) from where its reader stands to
// the end of the data, or until importInterrupted is set, which it reads
// before every record; the records counted so far are returned then.
RecordLengthScan scanRecordLengths();

}  // namespace fiximp
