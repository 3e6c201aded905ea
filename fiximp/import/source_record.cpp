#include "fiximp/import/source_record.h"

#include <cstring>

#include "fiximp/import/source_reader.h"

namespace fiximp {
namespace {

constexpr int kTab = 9, kLineFeed = 10, kCarriageReturn = 13, kCtrlZ = 26;
constexpr int kTabWidth = 8;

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
    const int c = nextSourceByte();
    switch (c) {
      case kEndOfSource:
      case kCtrlZ:
        ended_ = true;
        return stored > 0;
      case kCarriageReturn:
        return true;
      case kLineFeed:
        break;
      case kTab: {
        // The blanks are already there: step over them.
        const int column = stored + kTabWidth - stored % kTabWidth;
        stored = column < length ? column : length;
        break;
      }
      default:
        if (stored < length) record[stored++] = static_cast<char>(c);
    }
  }
}

}  // namespace fiximp
