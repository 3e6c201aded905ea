// The values that field texts stand for. Each function applies the checks a
// non-empty text must pass for its type and answers the value, or nothing
// for a text the type refuses. A text passes when it has the characters its
// type allows and also reads as a number the way the C library reads one:
// a lone ".", a repeated sign, a sign followed by a blank, a "$" before the
// digits, an empty year, or a short integer outside -32767 to 32767 have no
// value and are refused.
#pragma once

#include <cstdint>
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

}  // namespace fiximp
