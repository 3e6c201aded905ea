// The values that field texts stand for. Each function applies the checks a
// non-empty text must pass for its type and answers the value, or nothing
// for a text the type refuses. A text passes when it has the characters its
// type allows and also reads as a number the way the C library reads one:
// a lone ".", a repeated sign, a sign followed by a blank, a "$" before the
// digits, an empty year, or a short integer outside -32767 to 32767 have no
// value and are refused.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace fiximp {

// S: blanks, one optional sign, decimal digits.
std::optional<int16_t> shortValueOf(std::string_view text);

// N (money false) and $ (money true): blanks, one optional sign, then
// digits with at most one ".", at least one digit. The nearest double.
std::optional<double> numberValueOf(std::string_view text, bool money);

struct DateValue {
  int month;  // 1 to 12
  int day;    // 1 to 31, not compared with the month's length
  int year;   // 1900 to 2100; two-digit years are 1900 + year
};

// D: month, separator, day, separator, year; separators "/" or "-" in any
// mix; month and day 1 or 2 digits; year 0 to 99 or 1900 to 2100.
std::optional<DateValue> dateValueOf(std::string_view text);

// For a caller whose own scan of a text found its parts (the import):
// the value the readers above give for them.
//
// Decimal digits read as the integer `mantissa` with `decimals` of them
// behind the point: the nearest double, for a mantissa of at most
// kExactMantissa and at most kExactDecimals decimals. Both are then exact
// doubles, so one division rounds once, as the C library's reading does.
inline constexpr uint64_t kExactMantissa = uint64_t{1} << 53;  // every integer up to it is a double
inline constexpr int kExactDecimals = 22;
inline double exactDecimalValue(uint64_t mantissa, int decimals);

// A date of these numbers, the year as the value of its digits (0 to 99
// are 1900 to 1999): checked as dateValueOf checks the numbers it reads.
inline std::optional<DateValue> dateValueOfNumbers(int month, int day, int yearDigits);

// ---- The common cases of the readers, defined here so that the encoders,
// which run once for every field stored, can take them in; whatever these
// do not settle goes to the general readings in field_text.cpp, which give
// every text the same answer.
namespace field_text_internal {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

inline bool isSignOrBlank(char c) { return c == ' ' || c == '+' || c == '-'; }

// Length of the form the C library reads before the digits: blanks and one
// optional sign.
inline size_t signPrefixLength(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  return i;
}

inline bool isNegative(std::string_view text, size_t signEnd) {
  return signEnd > 0 && text[signEnd - 1] == '-';
}

// Decimal digits with at most one "." and at least one digit, as the
// nearest double; nothing for any other text.
std::optional<double> generalDecimalValue(std::string_view digits);

inline constexpr double kPowersOfTen[kExactDecimals + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The same for the texts of everyday amounts: at most 19 characters, so
// the digits fit a 64-bit integer however they are placed, read in one
// pass. The digits as an integer of at most 2^53 and the power of ten are
// both exact doubles, so one division gives the nearest double. Anything
// else (a second point, a character that is no digit, no digit at all, a
// larger mantissa) is left to the general reading.
inline std::optional<double> decimalValue(std::string_view digits) {
  constexpr size_t kShortText = 19;
  const size_t size = digits.size();
  if (size > kShortText) return generalDecimalValue(digits);
  uint64_t mantissa = 0;
  size_t pointAt = size;
  for (size_t i = 0; i < size; ++i) {
    const unsigned digit = static_cast<unsigned char>(digits[i]) - unsigned{'0'};
    if (digit <= 9)
      mantissa = mantissa * 10 + digit;
    else if (digits[i] == '.' && pointAt == size)
      pointAt = i;
    else
      return generalDecimalValue(digits);
  }
  const size_t decimals = pointAt == size ? 0 : size - pointAt - 1;
  if (size == (pointAt != size) || mantissa > kExactMantissa) return generalDecimalValue(digits);
  return exactDecimalValue(mantissa, static_cast<int>(decimals));
}

// Dates of any shape, read element by element.
std::optional<DateValue> generalDateValue(std::string_view text);

// The year of a date from the value of its digits: 0 to 99 are 1900 to
// 1999, 1900 to 2100 stand for themselves.
inline std::optional<int> yearOf(int value) {
  if (value <= 99) return 1900 + value;
  if (value >= 1900 && value <= 2100) return value;
  return std::nullopt;
}

inline std::optional<DateValue> checkedDate(int month, int day, std::optional<int> year) {
  if (month < 1 || month > 12 || day < 1 || day > 31 || !year) return std::nullopt;
  return DateValue{month, day, *year};
}

inline int twoDigits(const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

inline bool isDateSeparator(char c) { return c == '/' || c == '-'; }

// The eight characters of mm?dd?yy at `t` as one word, the first in the
// lowest byte, each digit turned into its value ("0" is 0x30).
inline uint64_t dateDigits(const char* t) {
  uint64_t word;
  std::memcpy(&word, t, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word ^ 0x3030303030303030ULL;
}

// Whether `digits` (dateDigits) has digits in bytes 0, 1, 3, 4, 6, 7 and
// "/" or "-" in bytes 2 and 5, tested on all eight at once: a byte was a
// digit when its value is at most 9 (adding 0x76 to its low seven bits
// sets the top bit from 10 on, without a carry into the next byte; the OR
// catches bytes of 0x80 and more), and "/" (0x2F) and "-" (0x2D) are the
// two bytes that give 0x2F with bit 1 set.
inline bool hasDateShape(uint64_t digits) {
  constexpr uint64_t kDigitBytes = 0xFFFF00FFFF00FFFFULL, kSeparatorBytes = ~kDigitBytes;
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL, kTopBits = 0x8080808080808080ULL;
  const uint64_t notDigit = (((digits & kLow7) + 0x7676767676767676ULL) | digits) & kTopBits;
  const uint64_t separators = (digits ^ 0x3030303030303030ULL) | 0x0000020000020000ULL;
  return (notDigit & kDigitBytes) == 0 &&
         (separators & kSeparatorBytes) == (0x2F2F2F2F2F2F2F2FULL & kSeparatorBytes);
}

// The two digit values in bytes `at` and `at` + 1 of dateDigits.
inline int twoDigitsAt(uint64_t digits, int at) {
  return static_cast<int>((digits >> (8 * at)) & 0xFF) * 10 +
         static_cast<int>((digits >> (8 * at + 8)) & 0xFF);
}

}  // namespace field_text_internal

inline std::optional<int16_t> shortValueOf(std::string_view text) {
  using namespace field_text_internal;
  size_t start = signPrefixLength(text);
  const std::string_view digits(text.data() + start, text.size() - start);
  if (digits.empty() || isSignOrBlank(digits[0])) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (!isDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > 32767) return std::nullopt;
  }
  return static_cast<int16_t>(isNegative(text, start) ? -value : value);
}

inline std::optional<double> numberValueOf(std::string_view text, bool money) {
  using namespace field_text_internal;
  // Blanks and one sign, as the C library reads them; any further blank,
  // sign or "$" passes the character check but leaves no number.
  size_t start = signPrefixLength(text);
  if (start < text.size() && (isSignOrBlank(text[start]) || (money && text[start] == '$')))
    return std::nullopt;
  auto value = decimalValue(std::string_view(text.data() + start, text.size() - start));
  if (!value) return std::nullopt;
  return isNegative(text, start) ? -*value : *value;
}

inline double exactDecimalValue(uint64_t mantissa, int decimals) {
  return static_cast<double>(mantissa) / field_text_internal::kPowersOfTen[decimals];
}

inline std::optional<DateValue> dateValueOfNumbers(int month, int day, int yearDigits) {
  using namespace field_text_internal;
  return checkedDate(month, day, yearOf(yearDigits));
}

// The common shapes mm/dd/yy and mm/dd/yyyy are read in one go; the
// reading element by element gives them the same month, day and year.
inline std::optional<DateValue> dateValueOf(std::string_view text) {
  using namespace field_text_internal;
  if (text.size() != 8 && text.size() != 10) return generalDateValue(text);
  const uint64_t digits = dateDigits(text.data());
  if (!hasDateShape(digits)) return generalDateValue(text);
  int year = twoDigitsAt(digits, 6);
  if (text.size() == 10) {
    if (!isDigit(text[8]) || !isDigit(text[9])) return std::nullopt;
    year = year * 100 + twoDigits(text.data() + 8);
  }
  return dateValueOfNumbers(twoDigitsAt(digits, 0), twoDigitsAt(digits, 3), year);
}

}  // namespace fiximp
