/*
 * Puts a fixed-length record together from the source's bytes. Each round copies the buffered run
 * of plain bytes at once, then takes one byte through nextSourceByte, which may refill the buffer,
 * and acts on it. Line ends and the end of the data leave the loop with the rest blanked.
 */
#include "fiximp/import/source_record.h"

#include <cstring>

namespace fiximp {

SourceRecordReader::SourceRecordReader(int recordLength)
    : record_(static_cast<size_t>(recordLength), ' '), current_(record_.data()) {}

// Blanks behind the stored characters, up to the record length.
void SourceRecordReader::padFrom(int stored) {
  std::memset(record_.data() + stored, ' ', static_cast<size_t>(recordLength() - stored));
}

bool SourceRecordReader::assembleRecord() {
  char* const record = record_.data();
  const int length = recordLength();
  current_ = record;
  int stored = 0;
  for (;;) {
    const std::span<const unsigned char> ahead = bufferedSourceBytes();
    if (!ahead.empty()) {
      const unsigned char* from = ahead.data();
      const unsigned char* to = plainRunEnd(from, from + ahead.size());
      const int run = static_cast<int>(to - from);
      const int taken = run < length - stored ? run : length - stored;
      std::memcpy(record + stored, from, static_cast<size_t>(taken));
      stored += taken;
      // The whole run is skipped, also what did not fit, so the tail of a long line does not start
      // the next record.
      skipSourceBytes(static_cast<size_t>(run));
    }
    const int c = nextSourceByte();
    if (lineFeedPending_) {  // c is the first byte of a new block
      lineFeedPending_ = false;
      if (c == kLineFeed) continue;
    }
    switch (c) {
      case kEndOfSource:
      case kCtrlZ:
        ended_ = true;
        padFrom(stored);
        // Data that stops right after a line end gives no extra blank record.
        return stored > 0;
      case kCarriageReturn:
        endLineAtCarriageReturn();
        padFrom(stored);
        return true;
      case kLineFeed:
        padFrom(stored);
        return true;
      case kTab: {
        // The next multiple of 8: with 5 stored, 5 + 8 - 5 = 8, so three blanks.
        const int column = stored + kTabWidth - stored % kTabWidth;
        const int blanksTo = column < length ? column : length;
        std::memset(record + stored, ' ', static_cast<size_t>(blanksTo - stored));
        stored = blanksTo;
        break;
      }
      default:  // a plain byte that began a new block
        if (stored < length) record[stored++] = static_cast<char>(c);
    }
  }
}

}  // namespace fiximp
