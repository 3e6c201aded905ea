// The uncommon cases of reading numbers and dates out of field texts (the
// common ones are in field_text.h).
#include "fiximp/table/field_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace fiximp::field_text_internal {
namespace {

// The library's conversion, for digits beyond the exact fast case: far
// beyond a double's range, or so small that they round below it (strtod
// says which).
std::optional<double> libraryDecimalValue(std::string_view digits) {
  double value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error == std::errc::result_out_of_range) {
    value = std::strtod(std::string(digits).c_str(), nullptr);
  } else if (error != std::errc() || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// A date element at `pos`: 1 or 2 digits, then a separator ("/" or "-");
// advances `pos` past the separator.
std::optional<int> dateElement(std::string_view text, size_t& pos) {
  size_t start = pos;
  int value = 0;
  while (pos < text.size() && isDigit(text[pos])) {
    if (pos - start < 2) value = value * 10 + (text[pos] - '0');
    ++pos;
  }
  if (pos == text.size() || pos - start > 2) return std::nullopt;
  if (!isDateSeparator(text[pos])) return std::nullopt;
  ++pos;
  return value;
}

std::optional<int> dateYear(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (!isDigit(c)) return std::nullopt;
    value = value < 10000 ? value * 10 + (c - '0') : value;
  }
  return yearOf(value);
}

}  // namespace

// Up to 19 significant digits (leading zeros do not count) and 22
// decimals, the digits as an integer of at most 2^53 and the power of ten
// are both exact, so one division gives the nearest double; longer texts
// are left to the library's conversion.
std::optional<double> generalDecimalValue(std::string_view digits) {
  uint64_t mantissa = 0;
  int significant = 0, decimals = 0;
  bool point = false, anyDigit = false;
  for (char c : digits) {
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (!isDigit(c)) return std::nullopt;
    anyDigit = true;
    if ((mantissa != 0 || c != '0') && ++significant <= 19)
      mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
    if (point) ++decimals;
  }
  if (!anyDigit) return std::nullopt;
  if (significant <= 19 && mantissa <= kExactMantissa && decimals <= kExactDecimals)
    return exactDecimalValue(mantissa, decimals);
  return libraryDecimalValue(digits);
}

std::optional<DateValue> generalDateValue(std::string_view text) {
  size_t pos = 0;
  auto month = dateElement(text, pos);
  if (!month) return std::nullopt;
  auto day = dateElement(text, pos);
  if (!day) return std::nullopt;
  return checkedDate(*month, *day, dateYear(text.substr(pos)));
}

}  // namespace fiximp::field_text_internal
