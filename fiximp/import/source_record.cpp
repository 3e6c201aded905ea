#include "fiximp/import/source_record.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "fiximp/import/source_reader.h"

namespace fiximp {
namespace {

constexpr int kTab = 9, kLineFeed = 10, kCarriageReturn = 13, kCtrlZ = 26;
constexpr int kTabWidth = 8;

// The bytes below 32 that the record rules give a meaning to.
constexpr bool isSpecial(unsigned char c) {
  return c == kTab || c == kLineFeed || c == kCarriageReturn || c == kCtrlZ;
}

// The first byte below 32 at or after `p`, or `end`. Eight bytes at a
// time: the lowest byte flagged by the borrow test is always a true one.
const unsigned char* firstControl(const unsigned char* p, const unsigned char* end) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighBits = 0x8080808080808080ULL;
  if constexpr (std::endian::native == std::endian::little) {
    for (; end - p >= 8; p += 8) {
      uint64_t word;
      std::memcpy(&word, p, sizeof word);
      const uint64_t below32 = (word - 32 * kOnes) & ~word & kHighBits;
      if (below32 != 0) return p + std::countr_zero(below32) / 8;
    }
  }
  while (p < end && *p >= 32) ++p;
  return p;
}

// The end of the run of plain bytes that starts at `p`: the first byte with
// a meaning of its own, or `end`.
const unsigned char* plainRunEnd(const unsigned char* p, const unsigned char* end) {
  for (;;) {
    p = firstControl(p, end);
    if (p == end || isSpecial(*p)) return p;
    ++p;  // a control character without a meaning here is a plain byte
  }
}

}  // namespace

SourceRecordReader::SourceRecordReader(int recordLength)
    : record_(static_cast<size_t>(recordLength), ' ') {}

bool SourceRecordReader::next() {
  if (ended_) return false;
  char* const record = record_.data();
  const int length = recordLength();
  std::memset(record, ' ', static_cast<size_t>(length));
  int stored = 0;
  for (;;) {
    SourceReader& reader = sourceReader;
    if (reader.position < reader.fill) {
      const unsigned char* from = reader.buffer + reader.position;
      const unsigned char* to = plainRunEnd(from, reader.buffer + reader.fill);
      const int run = static_cast<int>(to - from);
      const int taken = run < length - stored ? run : length - stored;
      std::memcpy(record + stored, from, static_cast<size_t>(taken));
      stored += taken;
      reader.position += run;
    }
    const int c = nextSourceByte();
    switch (c) {
      case kEndOfSource:
      case kCtrlZ:
        ended_ = true;
        return stored > 0;
      case kCarriageReturn: {
        // The line feed of a CR LF pair is ignored anyway: step over it now.
        SourceReader& r = sourceReader;
        if (r.position < r.fill && r.buffer[r.position] == kLineFeed) ++r.position;
        return true;
      }
      case kLineFeed:
        break;
      case kTab: {
        // The blanks are already there: step over them.
        const int column = stored + kTabWidth - stored % kTabWidth;
        stored = column < length ? column : length;
        break;
      }
      default:  // a plain byte that began a new block
        if (stored < length) record[stored++] = static_cast<char>(c);
    }
  }
}

}  // namespace fiximp
