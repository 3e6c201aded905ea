#include "fiximp/import/convert_field.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace fiximp {
namespace {

// One buffer for every field of every record: up to 255 characters and NUL.
// Most conversions change nothing; then the buffer's text is the field's
// own columns, which are copied in only when someone asks for them.
char fieldBuffer[kFieldBufferChars + 1];
std::string_view pending;  // the text the buffer stands for, not yet copied
bool bufferPending = false;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isDateSeparator(char c) { return c == '/' || c == '-'; }

// The buffer shows `text`, which lies in the record.
std::string_view shown(std::string_view text) {
  pending = text;
  bufferPending = true;
  return text;
}

// The buffer holds what was written into it.
std::string_view written(size_t length) {
  fieldBuffer[length] = '\0';
  bufferPending = false;
  return {fieldBuffer, length};
}

// Padding is blanks, often many of them: skipped eight at a time.
constexpr uint64_t kEightBlanks = 0x2020202020202020ULL;

bool eightBlanks(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word == kEightBlanks;
}

const char* trimEnd(const char* begin, const char* end) {
  while (end - begin >= 8 && eightBlanks(end - 8)) end -= 8;
  while (end > begin && end[-1] == ' ') --end;
  return end;
}

const char* trimStart(const char* begin, const char* end) {
  while (end - begin >= 8 && eightBlanks(begin)) begin += 8;
  while (begin < end && *begin == ' ') ++begin;
  return begin;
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
    if (text[shape.firstEnd] == '/' && text[shape.secondEnd] == '/') return shown(text);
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

// A number after cleaning (a leading '$' or '+' and every ',' dropped): an
// optional '-', then digits with at most one '.', and something after the
// sign ("5.", ".5" and "." pass; "-" does not). Checked in one pass over
// the uncleaned text; the cleaned text is written out only when commas
// have to go.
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

std::optional<std::string_view> convertNumber(std::string_view text) {
  const size_t skip = (text[0] == '$' || text[0] == '+') ? 1 : 0;
  // Without branches per character: the digits and points of a number come
  // in every order, which a branch would guess wrong all the time.
  unsigned kept = 0, points = 0, commas = 0, bad = 0, sign = 0;
  for (size_t i = skip; i < text.size(); ++i) {
    const unsigned c = kCharClass[static_cast<unsigned char>(text[i])];
    const unsigned minus = c == kMinus;
    sign |= minus & (kept == 0);
    bad |= (c == kOther) | (minus & (kept != 0));
    points += c == kPoint;
    commas += c == kComma;
    kept += c != kComma;
  }
  const bool valid = bad == 0 && points <= 1 && kept > sign;
  std::string_view cleaned = text.substr(skip);
  if (commas == 0) {
    shown(cleaned);
  } else {
    size_t out = 0;
    for (char c : cleaned)
      if (c != ',') fieldBuffer[out++] = c;
    cleaned = written(out);
  }
  if (!valid) return std::nullopt;
  return cleaned;
}

}  // namespace

std::optional<std::string_view> convertField(const char* record, const ImportField& field) {
  const char* const begin = record + field.start - 1;
  const char* const end = trimEnd(begin, begin + field.length);
  const char* const first = trimStart(begin, end);
  const std::string_view cut(begin, static_cast<size_t>(end - begin));  // leading blanks kept
  const std::string_view text(first, static_cast<size_t>(end - first));
  if (text.empty()) return shown(text);
  switch (field.kind) {
    case '$':
    case 'N':
    case 'S':
      return convertNumber(text);
    case 'D': {
      DateShape shape;
      if (!dateShape(text, shape) || !validDateLengths(text, shape)) {
        shown(cut);
        return std::nullopt;
      }
      return rewriteDate(text, shape);
    }
    default:
      shown(cut);
      return text;
  }
}

const char* fieldBufferText() {
  if (bufferPending) {
    std::memmove(fieldBuffer, pending.data(), pending.size());
    fieldBuffer[pending.size()] = '\0';
    bufferPending = false;
  }
  return fieldBuffer;
}

}  // namespace fiximp
