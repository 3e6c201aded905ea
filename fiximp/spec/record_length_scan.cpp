#include "fiximp/spec/record_length_scan.h"

#include <algorithm>
#include <span>

#include "fiximp/import/break_flag.h"
#include "fiximp/import/byte_scan.h"
#include "fiximp/import/source_reader.h"

namespace fiximp {
namespace {

constexpr int kTab = 9, kLineFeed = 10, kCarriageReturn = 13, kCtrlZ = 26;
constexpr int kTabWidth = 8;
constexpr int kEndOfData = -1;

constexpr bool isSpecial(unsigned char c) {
  return c == kTab || c == kLineFeed || c == kCarriageReturn || c == kCtrlZ;
}

// The first byte in [p, end) that the record rules give a meaning to, or
// end; other control characters count as plain bytes.
const unsigned char* plainRunEnd(const unsigned char* p, const unsigned char* end) {
  for (;;) {
    p = byte_scan::firstControl(p, end);
    if (p == end || isSpecial(*p)) return p;
    ++p;
  }
}

// Measures one record after another. A line end may be split by the end of
// a buffer block: what it still owns at the start of the next block is
// remembered in `pending_`.
class RecordMeasure {
 public:
  // The next record's length, or kEndOfData.
  int next();

 private:
  enum class Pending {
    Nothing,
    LineFeed,  // a CR ended the block: a LF next belongs to it
    LineEnd,   // a record was cut at the end of the block: a line end next belongs to it
  };

  int takePlainRun(int length);
  int cutRecord(int length);
  void endAtCarriageReturn();
  bool endsPendingLine(int c);

  Pending pending_ = Pending::Nothing;
};

// Takes the plain bytes that lie in the buffer, up to the cut; returns the
// length with them.
int RecordMeasure::takePlainRun(int length) {
  const std::span<const unsigned char> ahead = bufferedSourceBytes();
  if (ahead.empty()) return length;
  const size_t room = static_cast<size_t>(kLongestScannedRecord - length);
  const unsigned char* from = ahead.data();
  const unsigned char* to = plainRunEnd(from, from + std::min(ahead.size(), room));
  skipSourceBytes(static_cast<size_t>(to - from));
  return length + static_cast<int>(to - from);
}

// A LF right behind the CR is part of the same line end, also when it
// starts the next block.
void RecordMeasure::endAtCarriageReturn() {
  const std::span<const unsigned char> ahead = bufferedSourceBytes();
  if (ahead.empty())
    pending_ = Pending::LineFeed;
  else if (ahead[0] == kLineFeed)
    skipSourceBytes(1);
}

// The record reached the cut: a line end right behind it is its own end,
// not an empty record of its own.
int RecordMeasure::cutRecord(int length) {
  const std::span<const unsigned char> ahead = bufferedSourceBytes();
  if (ahead.empty()) {
    pending_ = Pending::LineEnd;
  } else if (ahead[0] == kLineFeed) {
    skipSourceBytes(1);
  } else if (ahead[0] == kCarriageReturn) {
    skipSourceBytes(1);
    endAtCarriageReturn();
  }
  return length;
}

// `c`, the first byte of a new block, finishes the line end the block
// before left open: it is then used up.
bool RecordMeasure::endsPendingLine(int c) {
  const Pending pending = pending_;
  pending_ = Pending::Nothing;
  if (pending == Pending::Nothing) return false;
  if (c == kLineFeed) return true;
  if (c == kCarriageReturn && pending == Pending::LineEnd) {
    endAtCarriageReturn();
    return true;
  }
  return false;
}

int RecordMeasure::next() {
  int length = 0;
  for (;;) {
    length = takePlainRun(length);
    if (length >= kLongestScannedRecord) return cutRecord(length);
    const int c = nextSourceByte();
    if (endsPendingLine(c)) continue;
    switch (c) {
      case kEndOfSource:
        return kEndOfData;  // a last line without its end is not counted
      case kCarriageReturn:
        endAtCarriageReturn();
        return length;
      case kLineFeed:
        return length;
      case kCtrlZ:
        return length == 0 ? kEndOfData : length;
      case kTab:
        length += kTabWidth - length % kTabWidth;
        break;
      default:  // a plain byte that began a new block
        ++length;
    }
    if (length >= kLongestScannedRecord) return cutRecord(length);
  }
}

}  // namespace

RecordLengthScan scanRecordLengths() {
  RecordMeasure measure;
  RecordLengthScan scan;
  while (!importInterrupted) {
    const int length = measure.next();
    if (length == kEndOfData) break;
    ++scan.records;
    scan.greatestLength = std::max(scan.greatestLength, length);
  }
  return scan;
}

}  // namespace fiximp
