// Reading numbers and dates out of field texts.
#include "fiximp/table/field_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace fiximp {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the leading run of characters found in `set`.
size_t prefixLength(std::string_view text, std::string_view set) {
  size_t i = 0;
  while (i < text.size() && set.find(text[i]) != std::string_view::npos) ++i;
  return i;
}

// Length of the form the C library reads before the digits: blanks and one
// optional sign.
size_t signPrefixLength(std::string_view text) {
  size_t i = prefixLength(text, " ");
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  return i;
}

bool isNegative(std::string_view text, size_t signEnd) { return signEnd > 0 && text[signEnd - 1] == '-'; }

// Digits with at most one "." and at least one digit.
bool isDecimal(std::string_view digits) {
  int points = 0;
  bool anyDigit = false;
  for (char c : digits) {
    if (c == '.') {
      ++points;
    } else if (isDigit(c)) {
      anyDigit = true;
    } else {
      return false;
    }
  }
  return anyDigit && points <= 1;
}

std::optional<double> decimalValue(std::string_view digits) {
  double value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Far beyond a double's range, or so small that it rounds below it:
    // strtod says which.
    value = std::strtod(std::string(digits).c_str(), nullptr);
  } else if (error != std::errc() || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// A run of 1 or 2 digits at `pos`, followed by a separator; advances `pos`
// past the separator.
std::optional<int> dateElement(std::string_view text, size_t& pos) {
  size_t start = pos;
  int value = 0;
  while (pos < text.size() && isDigit(text[pos])) value = value * 10 + (text[pos++] - '0');
  if (pos == text.size() || pos - start > 2) return std::nullopt;
  ++pos;  // the separator: every character that is not a digit is "/" or "-"
  return value;
}

std::optional<int> dateYear(std::string_view digits) {
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  int value = 0;
  for (char c : digits) value = value < 10000 ? value * 10 + (c - '0') : value;
  if (value <= 99) return 1900 + value;
  if (value >= 1900 && value <= 2100) return value;
  return std::nullopt;
}

}  // namespace

std::optional<int16_t> shortValueOf(std::string_view text) {
  size_t start = prefixLength(text, " +-");
  std::string_view digits = text.substr(start);
  if (signPrefixLength(text) != start || digits.empty()) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (!isDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > 32767) return std::nullopt;
  }
  return static_cast<int16_t>(isNegative(text, start) ? -value : value);
}

std::optional<double> numberValueOf(std::string_view text, bool money) {
  size_t start = prefixLength(text, money ? " +-$" : " +-");
  std::string_view digits = text.substr(start);
  if (signPrefixLength(text) != start || !isDecimal(digits)) return std::nullopt;
  auto value = decimalValue(digits);
  if (!value) return std::nullopt;
  return isNegative(text, start) ? -*value : *value;
}

std::optional<DateValue> dateValueOf(std::string_view text) {
  if (text.find_first_not_of("0123456789-/") != std::string_view::npos) return std::nullopt;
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
