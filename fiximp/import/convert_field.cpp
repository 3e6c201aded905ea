#include "fiximp/import/convert_field.h"

#include <cstdio>
#include <cstring>

namespace fiximp {
namespace {

// One buffer for every field of every record: up to 255 characters and NUL.
char fieldBuffer[kFieldBufferChars + 1];

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allDigits(std::string_view text) {
  for (char c : text)
    if (!isDigit(c)) return false;
  return true;
}

bool isDateSeparator(char c) { return c == '/' || c == '-'; }

// A date group: from `at` up to the end or (unless `last`) a separator.
std::string_view dateGroup(std::string_view text, size_t at, bool last) {
  size_t end = at;
  while (end < text.size() && (last || !isDateSeparator(text[end]))) ++end;
  return text.substr(at, end - at);
}

bool isDateGroup(std::string_view group) {
  return !group.empty() && group.size() <= 4 && allDigits(group);
}

struct DateGroups {
  std::string_view first, second, third;
};

// Splits a date into its three groups; false if the shape is wrong.
bool splitDate(std::string_view text, DateGroups& groups) {
  groups.first = dateGroup(text, 0, false);
  size_t at = groups.first.size();
  if (!isDateGroup(groups.first) || at >= text.size()) return false;
  groups.second = dateGroup(text, at + 1, false);
  at += 1 + groups.second.size();
  if (groups.second.size() != 2 || !allDigits(groups.second) || at >= text.size()) return false;
  groups.third = dateGroup(text, at + 1, true);
  return isDateGroup(groups.third);
}

int leadingNumber(std::string_view text) {
  int value = 0;
  for (size_t i = 0; i < text.size() && isDigit(text[i]) && value < 100; ++i)
    value = value * 10 + (text[i] - '0');
  return value;
}

// Month-first dates keep their order with '/' separators; a year-first
// date (its first group is no month) becomes month/day/year.
std::string_view rewriteDate(std::string_view text) {
  const int month = leadingNumber(text);
  if (month >= 1 && month <= 12) {
    char* out = fieldBuffer;
    for (char c : text) *out++ = c == '-' ? '/' : c;  // text never lies before out
    *out = '\0';
    return {fieldBuffer, text.size()};
  }
  DateGroups groups;
  splitDate(text, groups);
  char rewritten[16];
  const int n = std::snprintf(rewritten, sizeof rewritten, "%.*s/%.*s/%.*s",
                              static_cast<int>(groups.second.size()), groups.second.data(),
                              static_cast<int>(groups.third.size()), groups.third.data(),
                              static_cast<int>(groups.first.size()), groups.first.data());
  std::memcpy(fieldBuffer, rewritten, static_cast<size_t>(n) + 1);
  return {fieldBuffer, static_cast<size_t>(n)};
}

// Drops a leading '$' or '+' and every ',' and moves the result to the
// start of the field buffer.
std::string_view cleanNumber(std::string_view text) {
  size_t out = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((i == 0 && (c == '$' || c == '+')) || c == ',') continue;
    fieldBuffer[out++] = c;
  }
  fieldBuffer[out] = '\0';
  return {fieldBuffer, out};
}

}  // namespace

bool isNumberText(std::string_view text) {
  if (!text.empty() && text[0] == '-') text.remove_prefix(1);
  if (allDigits(text)) return !text.empty();
  size_t i = 0;
  while (i < text.size() && isDigit(text[i])) ++i;
  return text[i] == '.' && allDigits(text.substr(i + 1));
}

bool isDateText(std::string_view text) {
  DateGroups groups;
  if (!splitDate(text, groups)) return false;
  const size_t first = groups.first.size(), third = groups.third.size();
  return ((first == 1 || first == 2) && (third == 2 || third == 4)) || (first == 4 && third == 2);
}

std::optional<std::string_view> convertField(const char* record, const ImportField& field) {
  size_t end = static_cast<size_t>(field.length);
  std::memcpy(fieldBuffer, record + field.start - 1, end);
  while (end > 0 && fieldBuffer[end - 1] == ' ') --end;
  fieldBuffer[end] = '\0';
  size_t begin = 0;
  while (begin < end && fieldBuffer[begin] == ' ') ++begin;
  const std::string_view text(fieldBuffer + begin, end - begin);
  if (text.empty()) return text;
  switch (field.kind) {
    case '$':
    case 'N':
    case 'S': {
      const std::string_view cleaned = cleanNumber(text);
      if (!isNumberText(cleaned)) return std::nullopt;
      return cleaned;
    }
    case 'D':
      if (!isDateText(text)) return std::nullopt;
      return rewriteDate(text);
    default:
      return text;
  }
}

const char* fieldBufferText() { return fieldBuffer; }

}  // namespace fiximp
