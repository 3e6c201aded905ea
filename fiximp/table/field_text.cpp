// Reading numbers and dates out of field texts.
#include "fiximp/table/field_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace fiximp {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isSignOrBlank(char c) { return c == ' ' || c == '+' || c == '-'; }

// Length of the form the C library reads before the digits: blanks and one
// optional sign.
size_t signPrefixLength(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  return i;
}

bool isNegative(std::string_view text, size_t signEnd) {
  return signEnd > 0 && text[signEnd - 1] == '-';
}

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

// Decimal digits with at most one "." and at least one digit, as a double.
// Up to 19 significant digits and 22 decimals, the digits as an integer of
// at most 2^53 and the power of ten are both exact, so one division gives
// the nearest double; longer texts are left to the library's conversion.
std::optional<double> decimalValue(std::string_view digits) {
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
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
  if (significant <= 19 && mantissa <= (uint64_t{1} << 53) && decimals <= 22)
    return static_cast<double>(mantissa) / kPowersOfTen[decimals];
  return libraryDecimalValue(digits);
}

// A date element at `pos`: 1 or 2 digits, then a separator ("/" or "-");
// advances `pos` past the separator.
std::optional<int> dateElement(std::string_view text, size_t& pos) {
  size_t start = pos;
  int value = 0;
  while (pos < text.size() && isDigit(text[pos])) value = value * 10 + (text[pos++] - '0');
  if (pos == text.size() || pos - start > 2) return std::nullopt;
  if (text[pos] != '/' && text[pos] != '-') return std::nullopt;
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
  if (value <= 99) return 1900 + value;
  if (value >= 1900 && value <= 2100) return value;
  return std::nullopt;
}

}  // namespace

std::optional<int16_t> shortValueOf(std::string_view text) {
  size_t start = signPrefixLength(text);
  std::string_view digits = text.substr(start);
  if (digits.empty() || isSignOrBlank(digits[0])) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (!isDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > 32767) return std::nullopt;
  }
  return static_cast<int16_t>(isNegative(text, start) ? -value : value);
}

std::optional<double> numberValueOf(std::string_view text, bool money) {
  // Blanks and one sign, as the C library reads them; any further blank,
  // sign or "$" passes the character check but leaves no number.
  size_t start = signPrefixLength(text);
  if (start < text.size() && (isSignOrBlank(text[start]) || (money && text[start] == '$')))
    return std::nullopt;
  auto value = decimalValue(text.substr(start));
  if (!value) return std::nullopt;
  return isNegative(text, start) ? -*value : *value;
}

std::optional<DateValue> dateValueOf(std::string_view text) {
  size_t pos = 0;
  auto month = dateElement(text, pos);
  if (!month || *month < 1 || *month > 12) return std::nullopt;
  auto day = dateElement(text, pos);
  if (!day || *day < 1 || *day > 31) return std::nullopt;
  auto year = dateYear(text.substr(pos));
  if (!year) return std::nullopt;
  return DateValue{*month, *day, *year};
}

}  // namespace fiximp
