// The scans of a field's columns that the conversion and the one-pass
// stores of the field plan share, so that both read every text alike:
// the text within its padding, the plain number and the plain date.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fiximp/import/byte_scan.h"

namespace fiximp::field_scan {

// A field's columns, and within them its text without the padding. The
// text ends at the first NUL of the columns, as the field buffer's own NUL
// would end it.
struct TrimmedField {
  const char* begin;  // the first column
  const char* first;  // the first column that is not a blank
  const char* end;    // behind the last column before any NUL that is not a blank

  std::string_view text() const { return {first, static_cast<size_t>(end - first)}; }
  // The columns as cut, trailing blanks removed and leading blanks kept.
  std::string_view cut() const { return {begin, static_cast<size_t>(end - begin)}; }
};

// Padding is blanks, often many of them, and how many differs from record
// to record. Fields of up to 64 columns are looked at many columns at a
// time, without a branch per column (which the changing padding would keep
// guessing wrong): every column that is not a blank gives one bit of a mask.
inline constexpr int kMaskedColumns = 64;

// Longer fields: the blanks at either end are skipped eight at a time.
inline bool eightBlanks(const char* p) {
  return byte_scan::portable::loadWord(p) == 0x2020202020202020ULL;
}

inline const char* trimEnd(const char* begin, const char* end) {
  while (end - begin >= 8 && eightBlanks(end - 8)) end -= 8;
  while (end > begin && end[-1] == ' ') --end;
  return end;
}

inline const char* trimStart(const char* begin, const char* end) {
  while (end - begin >= 8 && eightBlanks(begin)) begin += 8;
  while (begin < end && *begin == ' ') ++begin;
  return begin;
}

inline TrimmedField trimmed(const char* begin, int length) {
  if (length <= kMaskedColumns) {
    const uint64_t mask = byte_scan::textBits(begin, length);
    if (mask == 0) return {begin, begin, begin};
    return {begin, begin + std::countr_zero(mask), begin + kMaskedColumns - std::countl_zero(mask)};
  }
  const auto* nul = static_cast<const char*>(std::memchr(begin, '\0', static_cast<size_t>(length)));
  const char* end = trimEnd(begin, nul != nullptr ? nul : begin + length);
  return {begin, trimStart(begin, end), end};
}

// Where the columns of a field of up to 16 columns are read from: the 16
// bytes from its first column, or the record's last 16 where those would
// leave the record. Worked out once per field, so that each record's
// field takes one load and no branch on its length. Longer fields, and
// records shorter than 16 columns, are trimmed by their own length.
struct Window16 {
  int start = -1;         // the window's first column, from 0; -1: no window
  int skip = 0;           // the field's first column within it
  uint64_t runMask = 0;   // one bit for each of the field's columns, from bit 0
};

inline constexpr int kWindowColumns = 16;

inline Window16 window16For(int start, int length, int recordLength) {
  if (length > kWindowColumns || recordLength < kWindowColumns) return {};
  const int windowStart = start + kWindowColumns <= recordLength ? start : recordLength - kWindowColumns;
  return {windowStart, start - windowStart, (uint64_t{1} << length) - 1};
}

// trimmed() of the field of `length` columns in `record` whose window
// (start >= 0) is `window`.
inline TrimmedField trimmedIn16(const char* record, const Window16& window, int length) {
  const char* begin = record + window.start + window.skip;
  const uint64_t mask =
      byte_scan::textBitsIn16(record + window.start, window.skip, length, window.runMask);
  if (mask == 0) return {begin, begin, begin};
  return {begin, begin + std::countr_zero(mask), begin + kMaskedColumns - std::countl_zero(mask)};
}

// A number text after cleaning (its leading "$" or "+" left out): what one
// pass over it finds. It is plain when it is an optional "-", then only
// digits with at most one "."; for a plain text the pass also reads the
// digits as an integer, so the value needs no second reading.
struct NumberScan {
  bool plain = false;
  bool negative = false;  // a "-" first
  bool point = false;     // a "." among the digits
  int digits = 0;         // how many digits
  int decimals = 0;       // how many of them stand behind the point
  uint64_t mantissa = 0;  // the digits as an integer; exact while there are at most 19
};

// Digit texts of up to this many characters (point included) give an exact
// mantissa, however the digits are placed.
inline constexpr size_t kExactDigitChars = 19;

// The loop's branches go the same way for every plain text, which the
// processor learns; any other character ends the scan at once.
inline NumberScan scanNumberByChars(std::string_view cleaned) {
  NumberScan scan;
  scan.negative = !cleaned.empty() && cleaned[0] == '-';
  size_t pointAt = 0;
  for (size_t i = scan.negative ? 1 : 0; i < cleaned.size(); ++i) {
    const unsigned digit = static_cast<unsigned char>(cleaned[i]) - unsigned{'0'};
    if (digit <= 9) {
      scan.mantissa = scan.mantissa * 10 + digit;
      continue;
    }
    if (cleaned[i] != '.' || scan.point) return NumberScan{};
    scan.point = true;
    pointAt = i;
  }
  scan.plain = true;
  const size_t chars = cleaned.size() - (scan.negative ? 1 : 0);
  scan.digits = static_cast<int>(chars - (scan.point ? 1 : 0));
  scan.decimals = scan.point ? static_cast<int>(cleaned.size() - pointAt - 1) : 0;
  return scan;
}

namespace detail {

inline constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL, kTopBits = 0x8080808080808080ULL;

// The value of every byte of the eight that end at `end`: 0 to 9 for a
// digit. The first byte is the lowest.
inline uint64_t digitValuesBefore(const char* end) {
  return byte_scan::portable::loadWord(end - 8) ^ 0x3030303030303030ULL;
}

// The top bit of every byte of `values` that is no digit (its value above
// 9): adding 0x76 to the low seven bits sets the top bit from 10 on
// without a carry into the next byte; the OR catches values of 0x80 and
// more.
inline uint64_t notDigitBytes(uint64_t values) {
  return (((values & kLow7) + 0x7676767676767676ULL) | values) & kTopBits;
}

// Eight digit values, the first the most significant, as one number.
inline uint64_t eightDigits(uint64_t values) {
  values = values * 10 + (values >> 8);
  return (((values & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
          (((values >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
         32;
}

}  // namespace detail

// scanNumberByChars for a text of at most 8 characters, all eight bytes
// before whose end may be read: they are looked at in one word. The bytes
// ahead of the digits count as leading zeros; a point is taken out by
// moving the digits ahead of it up by one byte.
inline NumberScan scanNumberInWord(std::string_view cleaned) {
  using namespace detail;
  NumberScan scan;
  scan.negative = !cleaned.empty() && cleaned[0] == '-';
  const unsigned chars = static_cast<unsigned>(cleaned.size()) - (scan.negative ? 1 : 0);
  if (chars == 0) {
    scan.plain = true;
    return scan;
  }
  const uint64_t digitBytes = ~uint64_t{0} << (8 * (8 - chars));
  uint64_t values = digitValuesBefore(cleaned.data() + cleaned.size()) & digitBytes;
  const uint64_t odd = notDigitBytes(values);
  scan.digits = static_cast<int>(chars);
  if (odd != 0) {
    constexpr uint64_t kPointValue = '.' ^ 0x30;
    const unsigned at = static_cast<unsigned>(std::countr_zero(odd)) / 8;
    if ((odd & (odd - 1)) != 0 || ((values >> (8 * at)) & 0xFF) != kPointValue) return NumberScan{};
    const uint64_t ahead = (uint64_t{1} << (8 * at)) - 1;
    const uint64_t behind = ~((uint64_t{2} << (8 * at + 7)) - 1);  // 0 for the last byte
    values = ((values & ahead) << 8) | (values & behind);
    scan.point = true;
    scan.digits -= 1;
    scan.decimals = static_cast<int>(7 - at);
  }
  scan.plain = true;
  scan.mantissa = eightDigits(values);
  return scan;
}

// The scan of a cleaned number text that lies in a field whose columns
// begin at `columns`: in one word when the text is short and the word
// stays within the columns, else character by character.
inline NumberScan scanNumber(std::string_view cleaned, const char* columns) {
  const char* end = cleaned.data() + cleaned.size();
  if (cleaned.size() <= 8 && end - columns >= 8) return scanNumberInWord(cleaned);
  return scanNumberByChars(cleaned);
}

// The most common dates, mm/dd/yy and mm/dd/yyyy with "/" and a month of
// 01 to 12, pass the date check as they stand. Recognised eight characters
// at once, without a loop whose branches depend on the digits; the
// numbers come with the answer.
struct PlainDate {
  bool plain = false;
  int month = 0, day = 0, yearDigits = 0;  // the year as the value of its 2 or 4 digits
};

namespace detail {

// Whether bytes 0, 1, 3, 4, 6 and 7 of `values` are digits and bytes 2 and
// 5 are "/" ("/" is 0x2F, whose value is 0x1F).
inline bool hasPlainDateShape(uint64_t values) {
  constexpr uint64_t kDigitBytes = 0xFFFF00FFFF00FFFFULL, kSlashBytes = ~kDigitBytes;
  return (notDigitBytes(values) & kDigitBytes) == 0 &&
         (values & kSlashBytes) == 0x00001F00001F0000ULL;
}

inline int twoDigitsAt(uint64_t values, int at) {
  return static_cast<int>((values >> (8 * at)) & 0xFF) * 10 +
         static_cast<int>((values >> (8 * at + 8)) & 0xFF);
}

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace detail

inline PlainDate plainMonthFirstDate(std::string_view text) {
  if (text.size() != 8 && text.size() != 10) return {};
  const uint64_t values = detail::digitValuesBefore(text.data() + 8);
  PlainDate date;
  date.month = detail::twoDigitsAt(values, 0);
  date.day = detail::twoDigitsAt(values, 3);
  date.yearDigits = detail::twoDigitsAt(values, 6);
  bool shape = detail::hasPlainDateShape(values);
  if (text.size() == 10) {
    shape = shape && detail::isDigit(text[8]) && detail::isDigit(text[9]);
    date.yearDigits = date.yearDigits * 100 + (text[8] - '0') * 10 + (text[9] - '0');
  }
  date.plain = shape && date.month >= 1 && date.month <= 12;
  return date;
}

}  // namespace fiximp::field_scan
