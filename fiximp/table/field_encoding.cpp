// Encoding and decoding of field values, side by side per type.
#include "fiximp/table/field_encoding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "fiximp/table/day_number.h"
#include "fiximp/table/field_text.h"
#include "platform/text/byte_order.h"

namespace fiximp {
namespace {

using namespace platform::byte_order;

constexpr uint16_t kShortBias = 0x8000;
constexpr uint32_t kDateBias = 0x80000000u;
constexpr uint64_t kDoubleTop = 0x8000000000000000ull;

// ---- An
void encodeAlpha(std::string_view text, uint8_t* field, int size) {
  size_t kept = text.size();
  while (kept > 0 && text[kept - 1] == ' ') --kept;
  std::memcpy(field, text.data(), kept);
  std::memset(field + kept, 0, static_cast<size_t>(size) - kept);
}
std::string decodeAlpha(std::span<const uint8_t> field) {
  auto end = std::find(field.begin(), field.end(), uint8_t{0});
  return std::string(field.begin(), end);
}

// ---- S
std::string decodeShort(std::span<const uint8_t> field) { return std::to_string(shortOfField(field)); }

// ---- D
// The years the date texts give (1900 to 2100): the day number of the day
// before each 1 January, and whether the year is a leap year. A date of
// these years is then two look-ups and a few additions (and equals
// dayNumberOf, which the tests check day by day).
constexpr int kFirstTableYear = 1900, kTableYears = 201;
struct YearStart {
  int32_t dayBefore;
  bool leap;
};
constexpr std::array<YearStart, kTableYears> yearStarts() {
  std::array<YearStart, kTableYears> years{};
  for (int i = 0; i < kTableYears; ++i) {
    const int year = kFirstTableYear + i, before = year - 1;  // whole years before it
    years[static_cast<size_t>(i)] = {365 * before + before / 4 - before / 100 + before / 400,
                                     (year % 4 == 0 && year % 100 != 0) || year % 400 == 0};
  }
  return years;
}
constexpr std::array<YearStart, kTableYears> kYearStarts = yearStarts();
constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

int32_t dayNumberOfDate(const DateValue& date) {
  const int index = date.year - kFirstTableYear;
  if (index < 0 || index >= kTableYears)
    return static_cast<int32_t>(dayNumberOf(date.month, date.day, date.year));
  const YearStart& year = kYearStarts[static_cast<size_t>(index)];
  return year.dayBefore + kDaysBeforeMonth[date.month - 1] + date.day +
         (date.month > 2 && year.leap);
}

std::string decodeDate(std::span<const uint8_t> field) {
  CalendarDate date = dateOfDayNumber(dayNumberOfField(field));
  char text[40];
  std::snprintf(text, sizeof text, "%02d/%02d/%04lld", date.month, date.day,
                static_cast<long long>(date.year));
  return text;
}

// ---- N and $
std::string decodeDouble(std::span<const uint8_t> field) {
  char text[40];
  auto result = std::to_chars(text, text + sizeof text, numberOfField(field));
  return std::string(text, result.ptr);
}

std::string hexBytes(std::span<const uint8_t> field) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "0x";
  for (uint8_t b : field) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

inline bool encodeNumber(std::string_view text, bool money, uint8_t* field) {
  const std::optional<double> value = numberValueOf(text, money);
  if (value) encodeNumberValue(*value, field);
  return value.has_value();
}

// encodeFieldText's own reading of a money or number text; out of line, so
// that the stores keep their number path to themselves.
[[gnu::noinline]] bool encodePunctuatedNumber(std::string_view text, bool money, uint8_t* field);

// The copy encodeFieldText reads for money and number: a leading "(" stands
// for "-", and "," and ")" are left out. A text that passed fieldTextValid
// has none of them, so the stores of putFieldText never make the copy: a
// text with them is refused there.
std::string withoutPunctuation(std::string_view text) {
  std::string copy;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == 0 && text[i] == '(') {
      copy += '-';
    } else if (text[i] != ',' && text[i] != ')') {
      copy += text[i];
    }
  }
  return copy;
}

bool hasPunctuation(std::string_view text) {
  return text.find_first_of("(,)") != std::string_view::npos;
}

bool encodePunctuatedNumber(std::string_view text, bool money, uint8_t* field) {
  return encodeNumber(withoutPunctuation(text), money, field);
}

// The check and the encoding for fields of one kind. A kind known when
// the code is compiled leaves out the branches of the others: the stores
// picked once per field (fieldStoreOf) run nothing but their own.
template <FieldKind kKind>
bool encodeAs(std::string_view text, uint8_t* field, int size) {
  if constexpr (kKind == FieldKind::Other) {
    return false;
  } else {
    if (text.empty()) {
      std::memset(field, 0, static_cast<size_t>(size));
      return true;
    }
    if constexpr (kKind == FieldKind::Alpha) {
      if (text.size() > static_cast<size_t>(size)) return false;
      encodeAlpha(text, field, size);
      return true;
    } else if constexpr (kKind == FieldKind::Short) {
      auto value = shortValueOf(text);
      if (value) encodeShortValue(*value, field);
      return value.has_value();
    } else if constexpr (kKind == FieldKind::Date) {
      auto value = dateValueOf(text);
      if (value) encodeDateValue(*value, field);
      return value.has_value();
    } else {
      return encodeNumber(text, kKind == FieldKind::Money, field);
    }
  }
}

}  // namespace

void encodeShortValue(int16_t value, uint8_t* field) {
  storeBe16(field, static_cast<uint16_t>(static_cast<uint16_t>(value) ^ kShortBias));
}

void encodeDateValue(const DateValue& date, uint8_t* field) {
  storeBe32(field, static_cast<uint32_t>(dayNumberOfDate(date)) ^ kDateBias);
}

void encodeNumberValue(double value, uint8_t* field) {
  uint64_t bits = std::bit_cast<uint64_t>(value);
  bits = value >= 0 ? (bits & ~kDoubleTop) | kDoubleTop : ~bits;  // -0.0 >= 0 holds
  storeBe64(field, bits);
}

bool encodeFieldValue(FieldKind kind, std::string_view text, uint8_t* field, int size) {
  return fieldStoreOf(kind)(text, field, size);
}

FieldStore fieldStoreOf(FieldKind kind) {
  switch (kind) {
    case FieldKind::Alpha: return encodeAs<FieldKind::Alpha>;
    case FieldKind::Short: return encodeAs<FieldKind::Short>;
    case FieldKind::Date: return encodeAs<FieldKind::Date>;
    case FieldKind::Money: return encodeAs<FieldKind::Money>;
    case FieldKind::Number: return encodeAs<FieldKind::Number>;
    case FieldKind::Other: break;
  }
  return encodeAs<FieldKind::Other>;
}

bool fieldTextValid(std::string_view typeText, std::string_view text) {
  auto typeWord = typeWordOfTypeText(typeText);
  if (!typeWord) return false;
  if (text.empty()) return true;
  switch (kindOfTypeWord(*typeWord)) {
    case FieldKind::Alpha: return text.size() <= static_cast<size_t>(fieldSizeOf(*typeWord));
    case FieldKind::Short: return shortValueOf(text).has_value();
    case FieldKind::Date: return dateValueOf(text).has_value();
    case FieldKind::Money: return numberValueOf(text, true).has_value();
    case FieldKind::Number: return numberValueOf(text, false).has_value();
    case FieldKind::Other: break;
  }
  return false;
}

bool encodeFieldText(uint16_t typeWord, std::string_view text, std::span<uint8_t> field) {
  if (field.size() != static_cast<size_t>(fieldSizeOf(typeWord))) return false;
  const FieldKind kind = kindOfTypeWord(typeWord);
  if ((kind == FieldKind::Money || kind == FieldKind::Number) && hasPunctuation(text))
    return encodePunctuatedNumber(text, kind == FieldKind::Money, field.data());
  return encodeFieldValue(kind, text, field.data(), fieldSizeOf(typeWord));
}

bool fieldIsBlank(std::span<const uint8_t> field) {
  return std::all_of(field.begin(), field.end(), [](uint8_t b) { return b == 0; });
}

int16_t shortOfField(std::span<const uint8_t> field) {
  return static_cast<int16_t>(loadBe16(field.data()) ^ kShortBias);
}

int32_t dayNumberOfField(std::span<const uint8_t> field) {
  return static_cast<int32_t>(loadBe32(field.data()) ^ kDateBias);
}

double numberOfField(std::span<const uint8_t> field) {
  uint64_t bits = loadBe64(field.data());
  bits = (bits & kDoubleTop) ? bits & ~kDoubleTop : ~bits;
  return std::bit_cast<double>(bits);
}

std::string decodeFieldText(uint16_t typeWord, std::span<const uint8_t> field) {
  if (fieldIsBlank(field)) return "";
  FieldKind kind = kindOfTypeWord(typeWord);
  if (field.size() != static_cast<size_t>(fieldSizeOf(typeWord))) kind = FieldKind::Other;
  switch (kind) {
    case FieldKind::Alpha: return decodeAlpha(field);
    case FieldKind::Short: return decodeShort(field);
    case FieldKind::Date: return decodeDate(field);
    case FieldKind::Money:
    case FieldKind::Number: return decodeDouble(field);
    case FieldKind::Other: break;
  }
  return hexBytes(field);
}

}  // namespace fiximp
