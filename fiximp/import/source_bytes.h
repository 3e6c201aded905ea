// The bytes of a source file that the record rules give a meaning to, and
// the runs of plain bytes between them. Shared by the import's record
// reader and the record-length check, which must read lines alike.
#pragma once

#include "fiximp/import/byte_scan.h"

namespace fiximp {

inline constexpr int kTab = 9, kLineFeed = 10, kCarriageReturn = 13, kCtrlZ = 26;
inline constexpr int kTabWidth = 8;

// The bytes below 32 with a meaning of their own.
constexpr bool isSpecialSourceByte(unsigned char c) {
  return c == kTab || c == kLineFeed || c == kCarriageReturn || c == kCtrlZ;
}

// The end of the run of plain bytes that starts at `p`: the first byte with
// a meaning of its own, or `end`. Other control characters are plain bytes.
inline const unsigned char* plainRunEnd(const unsigned char* p, const unsigned char* end) {
  for (;;) {
    p = byte_scan::firstControl(p, end);
    if (p == end || isSpecialSourceByte(*p)) return p;
    ++p;
  }
}

}  // namespace fiximp
