#include "fiximp/spec/record_length_scan.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>

#include "fiximp/import/break_flag.h"
#include "fiximp/import/source_bytes.h"
#include "fiximp/import/source_reader.h"
#include "fiximp/spec/control_bits.h"

namespace fiximp {
namespace {

constexpr int kEndOfData = -1;

// Counts the lines of [base, base + size) from its start, walking from one
// control byte to the next, and returns where the counted lines end. Stops
// before a line that holds another control byte (a tab, Ctrl-Z), whose CR
// is the last byte (a LF may open the next block), or that the 64-byte
// steps do not reach; and at a break.
size_t countPlainLines(const unsigned char* base, size_t size, RecordLengthScan& scan) {
  static_assert(kSourceBufferSize <= kLongestScannedRecord, "a line in the buffer is never cut");
  size_t lineStart = 0;
  for (size_t step = 0; step + control_bits::kBytesPerMask <= size; step += control_bits::kBytesPerMask) {
    for (uint64_t bits = control_bits::controlBits(base + step); bits != 0; bits &= bits - 1) {
      const size_t at = step + static_cast<size_t>(std::countr_zero(bits));
      if (at < lineStart) continue;  // the LF of a CR LF that ended the step before
      size_t next = at + 1;
      if (base[at] == kCarriageReturn) {
        if (next == size) return lineStart;
        if (base[next] == kLineFeed) {
          ++next;
          // Drops the CR's bit, so that the loop drops the LF's (or none,
          // when the CR was the step's last byte).
          bits &= bits - 1;
        }
      } else if (base[at] != kLineFeed) {
        return lineStart;
      }
      if (importInterrupted) return lineStart;
      ++scan.records;
      scan.greatestLength = std::max(scan.greatestLength, static_cast<int>(at - lineStart));
      lineStart = next;
    }
  }
  return lineStart;
}

// Measures one record after another. A line end may be split by the end of
// a buffer block: what it still owns at the start of the next block is
// remembered in `pending_`.
class RecordMeasure {
 public:
  // Counts the plain lines that lie whole in the buffer, up to the first
  // that needs next(), or a break.
  void takePlainLines(RecordLengthScan& scan);
  // The next record's length, or kEndOfData: put together from the bytes
  // as they come, across blocks.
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

void RecordMeasure::takePlainLines(RecordLengthScan& scan) {
  const std::span<const unsigned char> ahead = bufferedSourceBytes();
  skipSourceBytes(countPlainLines(ahead.data(), ahead.size(), scan));
}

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
    measure.takePlainLines(scan);
    if (importInterrupted) break;
    const int length = measure.next();
    if (length == kEndOfData) break;
    ++scan.records;
    scan.greatestLength = std::max(scan.greatestLength, length);
  }
  return scan;
}

}  // namespace fiximp
