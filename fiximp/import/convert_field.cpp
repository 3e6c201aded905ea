#include "fiximp/import/convert_field.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "fiximp/import/field_scan.h"

namespace fiximp {
namespace {

using field_scan::NumberScan;
using field_scan::plainMonthFirstDate;
using field_scan::trimmed;
using field_scan::TrimmedField;

// One buffer for the texts a conversion has to rewrite (up to 255
// characters and a NUL), one for each thread that converts (a batch import
// converts on three). Most conversions change nothing: their texts are the
// field's own columns in the record.
thread_local char fieldBuffer[kFieldBufferChars + 1];

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isDateSeparator(char c) { return c == '/' || c == '-'; }

// The text stored and shown alike.
ConvertedField same(std::string_view text) { return {text, text}; }

// A text that cannot be stored, and what a report shows of it.
ConvertedField refused(std::string_view shown) { return {std::nullopt, shown}; }

// What was written into the buffer.
std::string_view written(size_t length) {
  fieldBuffer[length] = '\0';
  return {fieldBuffer, length};
}

// Where the groups of a date m/dd/yy, mm/dd/yyyy or yyyy/mm/dd end: group
// 1 is [0, firstEnd), group 2 [firstEnd + 1, secondEnd), group 3 the rest.
struct DateShape {
  size_t firstEnd = 0, secondEnd = 0;
};

size_t digitsFrom(std::string_view text, size_t at) {
  while (at < text.size() && isDigit(text[at])) ++at;
  return at;
}

bool dateShape(std::string_view text, DateShape& shape) {
  shape.firstEnd = digitsFrom(text, 0);
  if (shape.firstEnd < 1 || shape.firstEnd > 4 || shape.firstEnd >= text.size() ||
      !isDateSeparator(text[shape.firstEnd]))
    return false;
  shape.secondEnd = digitsFrom(text, shape.firstEnd + 1);
  if (shape.secondEnd - shape.firstEnd - 1 != 2 || shape.secondEnd >= text.size() ||
      !isDateSeparator(text[shape.secondEnd]))
    return false;
  const size_t third = text.size() - shape.secondEnd - 1;
  return third >= 1 && third <= 4 && digitsFrom(text, shape.secondEnd + 1) == text.size();
}

bool validDateLengths(std::string_view text, const DateShape& shape) {
  const size_t first = shape.firstEnd, third = text.size() - shape.secondEnd - 1;
  return ((first == 1 || first == 2) && (third == 2 || third == 4)) || (first == 4 && third == 2);
}

// Month-first dates keep their order with '/' separators; a year-first
// date (its first group is no month) becomes month/day/year.
std::string_view rewriteDate(std::string_view text, const DateShape& shape) {
  int month = 0;
  for (size_t i = 0; i < shape.firstEnd; ++i) month = month * 10 + (text[i] - '0');
  if (month >= 1 && month <= 12) {
    if (text[shape.firstEnd] == '/' && text[shape.secondEnd] == '/') return text;
    for (size_t i = 0; i < text.size(); ++i) fieldBuffer[i] = text[i] == '-' ? '/' : text[i];
    return written(text.size());
  }
  const std::string_view first = text.substr(0, shape.firstEnd);
  const std::string_view second = text.substr(shape.firstEnd + 1, shape.secondEnd - shape.firstEnd - 1);
  const std::string_view third = text.substr(shape.secondEnd + 1);
  char* out = fieldBuffer;
  for (std::string_view group : {second, third, first}) {
    if (out != fieldBuffer) *out++ = '/';
    out = std::copy(group.begin(), group.end(), out);
  }
  return written(static_cast<size_t>(out - fieldBuffer));
}

// The plain dates pass as they stand: the group by group check and
// rewriting below give them the same answer.
ConvertedField convertDate(std::string_view text, const TrimmedField& columns) {
  if (plainMonthFirstDate(text).plain) return same(text);
  DateShape shape;
  if (!dateShape(text, shape) || !validDateLengths(text, shape)) return refused(columns.cut());
  return same(rewriteDate(text, shape));
}

// A number after cleaning (a leading "$" or "+" and every "," dropped): an
// optional "-", then digits with at most one ".", and something after the
// sign ("5.", ".5" and "." pass; "-" does not). Checked in one pass over
// the text without its leading "$" or "+"; the cleaned text is written out
// only when commas have to go.
enum CharClass : uint8_t { kDigit, kPoint, kComma, kMinus, kOther };

constexpr std::array<uint8_t, 256> charClasses() {
  std::array<uint8_t, 256> classes{};
  for (uint8_t& c : classes) c = kOther;
  for (int c = '0'; c <= '9'; ++c) classes[static_cast<size_t>(c)] = kDigit;
  classes['.'] = kPoint;
  classes[','] = kComma;
  classes['-'] = kMinus;
  return classes;
}
constexpr std::array<uint8_t, 256> kCharClass = charClasses();

ConvertedField checkedNumber(std::string_view cleaned) {
  unsigned kept = 0, points = 0, commas = 0, bad = 0, sign = 0;
  for (char ch : cleaned) {
    const unsigned c = kCharClass[static_cast<unsigned char>(ch)];
    const unsigned minus = c == kMinus;
    sign |= minus & (kept == 0);
    bad |= (c == kOther) | (minus & (kept != 0));
    points += c == kPoint;
    commas += c == kComma;
    kept += c != kComma;
  }
  const bool valid = bad == 0 && points <= 1 && kept > sign;
  if (commas != 0) {
    size_t out = 0;
    for (char c : cleaned)
      if (c != ',') fieldBuffer[out++] = c;
    cleaned = written(out);
  }
  return valid ? same(cleaned) : refused(cleaned);
}

ConvertedField convertNumber(std::string_view text) {
  const size_t skip = (text[0] == '$' || text[0] == '+') ? 1 : 0;
  const std::string_view cleaned = text.substr(skip);
  // Most numbers are plain; the rest (commas among them) get the full check.
  const NumberScan scan = field_scan::scanNumberByChars(cleaned);
  if (!scan.plain) return checkedNumber(cleaned);
  return scan.digits > 0 || scan.point ? same(cleaned) : refused(cleaned);
}

}  // namespace

ConvertedField convertColumns(const char* columns, int length, char kind) {
  const TrimmedField field = trimmed(columns, length);
  const std::string_view text = field.text();
  if (text.empty()) return same(text);
  switch (kind) {
    case '$':
    case 'N':
    case 'S':
      return convertNumber(text);
    case 'D':
      return convertDate(text, field);
    default:
      return {text, field.cut()};
  }
}

ConvertedField convertField(const char* record, const ImportField& field) {
  return convertColumns(record + field.start - 1, field.length, field.kind);
}

}  // namespace fiximp
