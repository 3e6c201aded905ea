#include "fiximp/import/convert_field.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "fiximp/import/byte_scan.h"

namespace fiximp {
namespace {

// One buffer for the texts a conversion has to rewrite (up to 255
// characters and a NUL). Most conversions change nothing: their texts are
// the field's own columns in the record.
char fieldBuffer[kFieldBufferChars + 1];

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// isDigit as a number, for tests combined with '&' rather than '&&'.
unsigned digitBit(char c) { return isDigit(c) ? 1u : 0u; }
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

// Padding is blanks, often many of them, and how many differs from record
// to record. Fields of up to 64 columns are looked at many columns at a
// time, without a branch per column (which the changing padding would keep
// guessing wrong): every column that is not a blank gives one bit of a mask.
constexpr int kMaskedColumns = 64;
constexpr uint64_t kEightBlanks = 0x2020202020202020ULL;

// Longer fields: the blanks at either end are skipped eight at a time.
bool eightBlanks(const char* p) { return byte_scan::portable::loadWord(p) == kEightBlanks; }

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

// A field's columns, and within them its text without the padding. The
// text ends at the first NUL of the columns, as the field buffer's own NUL
// would end it.
struct TrimmedField {
  const char* begin;  // the first column
  const char* first;  // the first column that is not a blank
  const char* end;    // behind the last column before any NUL that is not a blank
};

TrimmedField trimmed(const char* begin, int length) {
  if (length <= kMaskedColumns) {
    const uint64_t mask = byte_scan::textBits(begin, length);
    if (mask == 0) return {begin, begin, begin};
    return {begin, begin + std::countr_zero(mask), begin + kMaskedColumns - std::countl_zero(mask)};
  }
  const auto* nul = static_cast<const char*>(std::memchr(begin, '\0', static_cast<size_t>(length)));
  const char* end = trimEnd(begin, nul != nullptr ? nul : begin + length);
  return {begin, trimStart(begin, end), end};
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

// The columns as cut, trailing blanks removed and leading blanks kept.
std::string_view cut(const TrimmedField& columns) {
  return {columns.begin, static_cast<size_t>(columns.end - columns.begin)};
}

// The most common dates, mm/dd/yy and mm/dd/yyyy with "/" and a month of
// 01 to 12, pass as they stand. Recognised in one go (the same answer the
// group by group check and rewriting below give them), without a loop
// whose branches depend on the digits.
bool plainMonthFirstDate(std::string_view text) {
  if (text.size() != 8 && text.size() != 10) return false;
  const char* t = text.data();
  unsigned shape = digitBit(t[0]) & digitBit(t[1]) & (t[2] == '/') & digitBit(t[3]) & digitBit(t[4]) &
                   (t[5] == '/') & digitBit(t[6]) & digitBit(t[7]);
  if (text.size() == 10) shape &= digitBit(t[8]) & digitBit(t[9]);
  const int month = (t[0] - '0') * 10 + (t[1] - '0');
  return shape & (month >= 1) & (month <= 12);
}

ConvertedField convertDate(std::string_view text, const TrimmedField& columns) {
  if (plainMonthFirstDate(text)) return same(text);
  DateShape shape;
  if (!dateShape(text, shape) || !validDateLengths(text, shape)) return refused(cut(columns));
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

enum class PlainNumber { kValid, kInvalid, kNotPlain };

// Most numbers are plain: an optional "-", then digits with at most one
// "." and no comma. A loop whose branches go the same way for every such
// text (which the processor learns) settles them; any other character
// leaves the text to the full check.
PlainNumber plainNumber(std::string_view cleaned) {
  const bool minus = !cleaned.empty() && cleaned[0] == '-';
  bool point = false;
  for (size_t i = minus ? 1 : 0; i < cleaned.size(); ++i) {
    if (static_cast<unsigned char>(cleaned[i]) - unsigned{'0'} <= 9) continue;
    if (cleaned[i] != '.' || point) return PlainNumber::kNotPlain;
    point = true;
  }
  return cleaned.size() > (minus ? 1u : 0u) ? PlainNumber::kValid : PlainNumber::kInvalid;
}

ConvertedField convertNumber(std::string_view text) {
  const size_t skip = (text[0] == '$' || text[0] == '+') ? 1 : 0;
  const std::string_view cleaned = text.substr(skip);
  switch (plainNumber(cleaned)) {
    case PlainNumber::kValid: return same(cleaned);
    case PlainNumber::kInvalid: return refused(cleaned);
    case PlainNumber::kNotPlain: break;
  }
  return checkedNumber(cleaned);
}

}  // namespace

ConvertedField convertField(const char* record, const ImportField& field) {
  const TrimmedField columns = trimmed(record + field.start - 1, field.length);
  const std::string_view text(columns.first, static_cast<size_t>(columns.end - columns.first));
  if (text.empty()) return same(text);
  switch (field.kind) {
    case '$':
    case 'N':
    case 'S':
      return convertNumber(text);
    case 'D':
      return convertDate(text, columns);
    default:
      return {text, cut(columns)};
  }
}

}  // namespace fiximp
