/*
 * Checks how field texts turn into stored bytes and back, and the day numbers that the date
 * encoding is built on. Known bytes, written out in hexadecimal, pin the encoding. The two
 * writers, encodeFieldText and encodeFieldValue, are then held against each other and against
 * fieldTextValid, and the decoder is run on encoded texts as well as on raw bytes. Buffers are
 * often filled with 0xEE first, so that a byte left unwritten, or wrongly written on a refusal,
 * shows up. The day number cases rest on a calendar counted here, independent of the functions
 * under test.
 */
#include "fiximp/table/field_encoding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fiximp/table/day_number.h"
#include "fiximp/table/field_types.h"
#include "platform/text/byte_order.h"

namespace fiximp {
namespace {

std::string hex(const std::vector<uint8_t>& bytes) {
  std::string text;
  // Room for the longest piece: a blank, two hexadecimal digits and the closing NUL.
  char byte[4];
  for (uint8_t b : bytes) {
    std::snprintf(byte, sizeof byte, "%s%02X", text.empty() ? "" : " ", b);
    text += byte;
  }
  return text;
}

// The bytes `text` is stored as in a field of `typeText`, or "invalid".
std::string stored(const std::string& typeText, const std::string& text) {
  // The check comes first because an invalid type text accepts nothing; whatever passes has a type
  // word, so the dereference on the next line is sound.
  if (!fieldTextValid(typeText, text)) return "invalid";
  uint16_t word = *typeWordOfTypeText(typeText);
  // The 0xEE filler exposes a writer that does not fill the field: "ABC" in an A5 would end in EE
  // EE instead of 00 00.
  std::vector<uint8_t> field(static_cast<size_t>(fieldSizeOf(word)), 0xEE);
  if (!encodeFieldText(word, text, field)) return "not encoded";
  return hex(field);
}

// `bytes` is written exactly as hex() prints it, upper case with single blanks between, since the
// comparison is one of strings.
struct EncodingCase {
  const char* typeText;
  const char* text;
  const char* bytes;
};

// The expected bytes can be worked out by hand. S -1 is FF FF, and inverting the top bit gives 7F
// FF. N 1.0 is 3F F0 and zeros, and its top bit set gives BF F0; -1 is BF F0 and zeros, and every
// bit inverted gives 40 0F FF and so on. 1/1/1900 is day 693596, 0x0A955C, stored as 80 0A 95 5C.
TEST(FieldEncoding, StoresTheDocumentedBytes) {
  const EncodingCase cases[] = {
      {"A5", "ABC", "41 42 43 00 00"},
      {"A5", "AB ", "41 42 00 00 00"},
      {"A5", "ABCDE", "41 42 43 44 45"},
      {"A5", " A", "20 41 00 00 00"},
      {"S", "100", "80 64"},
      {"S", "-1", "7F FF"},
      {"S", "0", "80 00"},
      {"S", "1", "80 01"},
      {"S", "32767", "FF FF"},
      {"S", "-32767", "00 01"},
      {"S", " +7", "80 07"},
      {"N", "0", "80 00 00 00 00 00 00 00"},
      {"N", "-0", "80 00 00 00 00 00 00 00"},
      {"N", "1.0", "BF F0 00 00 00 00 00 00"},
      {"N", "-1", "40 0F FF FF FF FF FF FF"},
      {"N", "12.5", "C0 29 00 00 00 00 00 00"},
      {"N", "-12.5", "3F D6 FF FF FF FF FF FF"},
      {"$", "12.5", "C0 29 00 00 00 00 00 00"},
      {"N", ".5", "BF E0 00 00 00 00 00 00"},
      {"N", "5.", "C0 14 00 00 00 00 00 00"},
      {"D", "1/1/1900", "80 0A 95 5C"},
      {"D", "12/25/1990", "80 0B 17 2A"},
      {"D", "12/25/90", "80 0B 17 2A"},
      {"D", "1/1/2000", "80 0B 24 08"},
      {"D", "1/2/2000", "80 0B 24 09"},
      {"D", "01/01/00", "80 0A 95 5C"},
      {"D", "1/1/0", "80 0A 95 5C"},
      {"D", "12-25/1990", "80 0B 17 2A"},  // "-" separators read like "/"
      {"A5", "", "00 00 00 00 00"},
      {"S", "", "00 00"},
      {"N", "", "00 00 00 00 00 00 00 00"},
      {"$", "", "00 00 00 00 00 00 00 00"},
      {"D", "", "00 00 00 00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(stored(c.typeText, c.text), c.bytes) << c.typeText << " \"" << c.text << "\"";
}

// The date check lets days up to 31 pass in any month, so the surplus has to land in the next one.
// February 1990 has 28 days, so day 30 is two days further, March 2. In 2000 the 29th exists: 59
// days after 1/1/2000, 0x0B2408 + 0x3B = 0x0B2443.
TEST(FieldEncoding, DaysBeyondTheMonthRollOver) {
  EXPECT_EQ(stored("D", "2/30/90"), stored("D", "3/2/1990"));
  EXPECT_EQ(stored("D", "2/29/90"), stored("D", "3/1/1990"));
  EXPECT_EQ(stored("D", "2/29/2000"), hex({0x80, 0x0B, 0x24, 0x43}));  // a leap day stays
}

// Dates of the years texts give are counted from a table of years; every
// day of them must be stored as its day number.
TEST(FieldEncoding, EveryDayOfTheDateYearsIsItsDayNumber) {
  for (int year = 1900; year <= 2100; ++year)
    for (int month = 1; month <= 12; ++month)
      for (int day = 1; day <= 31; ++day) {
        char text[16];
        // Without padding the texts take both ways through dateValueOf: "12/31/1900" fits its
        // quick shape, while "1/1/1900", though 8 characters long, has a separator in byte 1 and
        // is read element by element.
        std::snprintf(text, sizeof text, "%d/%d/%d", month, day, year);
        std::vector<uint8_t> field(4);
        ASSERT_TRUE(encodeFieldText(dateTypeWord, text, field)) << text;
        // Day 31 is also asked of shorter months, so this relies on dayNumberOf rolling over in
        // the same way as the encoding. The XOR is the inverted top bit of the stored form.
        const auto expected = static_cast<uint32_t>(dayNumberOf(month, day, year)) ^ 0x80000000u;
        ASSERT_EQ(platform::byte_order::loadBe32(field.data()), expected) << text;
      }
}

// `text` is a std::string and no pointer because some cases are joined from long runs of digits; a
// pointer into such a temporary would dangle once the table is built.
struct ValidityCase {
  const char* typeText;
  std::string text;
  bool valid;
};

// Pairs on either side of a limit matter most here. For S the limit of 32767 is applied to the
// digits before the sign, so -32768 fails like 32768, which keeps the bytes 00 00 for the blank.
// 400 nines overflow to infinity and are refused, but a number too small for a double rounds to 0
// and is accepted. Year 150 lies between the two accepted ranges, 0 to 99 and 1900 to 2100.
TEST(FieldTextValid, AcceptsWhatEachTypeCanStore) {
  const ValidityCase cases[] = {
      {"A5", "ABCDE", true},     {"A5", "ABCDEF", false},   {"a5", "abc", true},
      {"S", "12.0", false},      {"S", "32767", true},      {"S", "32768", false},
      {"S", "-32767", true},     {"S", "-32768", false},    {"S", "-", false},
      {"S", "--5", false},       {"S", "- 5", false},       {"S", "5 ", false},
      {"S", "99999999999", false},
      {"N", "1.5.2", false},     {"N", ".", false},         {"N", "-.", false},
      {"N", "  -12.5", true},    {"N", "+-1", false},       {"N", "- 1", false},
      {"N", "1e5", false},       {"N", "1,000", false},     {"N", "$5", false},
      {"$", "$5", false},        {"$", "-12.345", true},    {"$", "12.", true},
      {"N", std::string(400, '9'), false},  // beyond a double
      {"N", "0." + std::string(400, '0') + "1", true},  // below the smallest double: 0
      {"D", "13/01/90", false},  {"D", "12/32/90", false},  {"D", "12/25/2101", false},
      {"D", "12/25/150", false}, {"D", "12/25/1899", false}, {"D", "12/25/2100", true},
      {"D", "1/1/0", true},      {"D", "123/1/90", false},  {"D", "1/123/90", false},
      {"D", "2/29/90", true},    {"D", "0/1/90", false},    {"D", "1/0/90", false},
      {"D", "12/25", false},     {"D", "12/25/", false},    {"D", "12//90", false},
      {"D", "12.25.1990", false}, {"D", "12/25/19/90", false}, {"D", "1225", false},
      {"Dx", "1/1/90", true},
      {"A0", "", false},         {"X", "1", false},         {"", "", false},
      {"A1", "", true},          {"S", "", true},           {"N", "", true},
      {"$", "", true},           {"D", "", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fieldTextValid(c.typeText, c.text), c.valid) << c.typeText << " \"" << c.text << "\"";
}

// Three different reasons for a refusal share one buffer, which is compared once at the end, so a
// write by any of them is caught. The filler is not zero because a field cleared by mistake would
// otherwise look untouched.
TEST(FieldEncoding, RefusedTextLeavesTheFieldUntouched) {
  std::vector<uint8_t> field(8, 0xEE);
  EXPECT_FALSE(encodeFieldText(numberTypeWord, "-.", field));
  EXPECT_FALSE(encodeFieldText(0x0807, "1", field));  // a type the library does not store
  EXPECT_FALSE(encodeFieldText(dateTypeWord, "1/1/90", field));  // 8 bytes for a 4-byte field
  EXPECT_EQ(field, std::vector<uint8_t>(8, 0xEE));
}

// The store putFieldText uses checks and encodes in one pass: it must take
// exactly the texts fieldTextValid takes, and encode them as
// encodeFieldText does. Texts near the edges of every type, and the
// punctuation only encodeFieldText reads.
TEST(FieldEncoding, StoreTakesExactlyTheValidTexts) {
  const char* const typeTexts[] = {"A3", "S", "N", "$", "D"};
  const char* const texts[] = {
      "1,234", "(12)", "12)", "(12", "1,5", "(1,234.50)", ",", "()", "$1,234", "-(5)",
      "12", "-12.5", ".5", ".", "-.", "+7", " 7", "--7", "- 7", "$5", "1e5", "12 3", "nan",
      "32767", "-32768", "12.0", "ABCD", "AB ", "12/25/90", "12-25-1990", "13/01/90",
      "1/1/0", "12/25", "2/30/90", "12/25/2101",
  };
  for (const char* typeText : typeTexts) {
    const uint16_t word = *typeWordOfTypeText(typeText);
    const auto size = static_cast<size_t>(fieldSizeOf(word));
    for (const char* text : texts) {
      SCOPED_TRACE(std::string(typeText) + " \"" + text + "\"");
      // Hides the function stored() within this loop.
      std::vector<uint8_t> stored(size, 0xEE);
      const bool taken = encodeFieldValue(kindOfTypeWord(word), text, stored.data(), static_cast<int>(size));
      // Once both verdicts agree, a taken text is known to be valid, which is what encodeFieldText
      // expects of its input below.
      ASSERT_EQ(taken, fieldTextValid(typeText, text));
      if (!taken) {
        EXPECT_EQ(stored, std::vector<uint8_t>(size, 0xEE)) << "a refused text leaves the field";
        // Refused texts must not reach the comparison: encodeFieldText reads "(12)" in an N field
        // as -12, although the check refuses it.
        continue;
      }
      // Starts as zeros where the other buffer started as 0xEE, so a byte that neither writer
      // fills differs too.
      std::vector<uint8_t> encoded(size);
      ASSERT_TRUE(encodeFieldText(word, text, encoded));
      EXPECT_EQ(stored, encoded);
    }
  }
}

// The comma and the parentheses are neither digits nor a point, so numberValueOf finds no value. A
// caller that skips the check gets the wider reading tested next.
TEST(FieldEncoding, PunctuatedNumbersAreRefusedByTheCheck) {
  for (const char* typeText : {"N", "$"})
    for (const char* text : {"1,234", "(12)", "12)", "(12", "1,5"})
      EXPECT_FALSE(fieldTextValid(typeText, text)) << typeText << " \"" << text << "\"";
}

// Dropping the comma and the closing parenthesis and turning "(" into "-" leaves "-1234.5", so
// both fields must hold the same bytes.
TEST(FieldEncoding, MoneyEncodingReadsParenthesesAndGroupSeparators) {
  std::vector<uint8_t> a(8), b(8);
  ASSERT_TRUE(encodeFieldText(moneyTypeWord, "(1,234.5)", a));
  ASSERT_TRUE(encodeFieldText(moneyTypeWord, "-1234.5", b));
  EXPECT_EQ(a, b);
}

// Bytes compared from the first byte order the values.
TEST(FieldEncoding, BytesCompareInTheOrderOfTheValues) {
  const std::vector<std::pair<const char*, std::vector<const char*>>> ascending = {
      {"S", {"-32767", "-256", "-1", "0", "1", "255", "32767"}},
      {"N", {"-123456.75", "-12.5", "-1", "-0.001", "0", "0.001", "1", "12.5", "99999999"}},
      {"D",
       {"1/1/1900", "12/31/1900", "2/28/1990", "3/1/1990", "12/25/1990", "1/1/2000", "12/31/2100"}},
  };
  // Vectors of uint8_t compare as unsigned bytes from the first on, which is the order wanted of
  // the encoding. Plain big-endian would fail for S: -1 (FF FF) would come after 1 (00 01),
  // whereas the stored forms are 7F FF and 80 01.
  for (const auto& [typeText, values] : ascending) {
    uint16_t word = *typeWordOfTypeText(typeText);
    std::vector<std::vector<uint8_t>> encoded;
    for (const char* value : values) {
      std::vector<uint8_t> field(static_cast<size_t>(fieldSizeOf(word)));
      EXPECT_TRUE(encodeFieldText(word, value, field)) << value;
      encoded.push_back(field);
    }
    // Comparing neighbours is enough, as the order is transitive.
    for (size_t i = 1; i < encoded.size(); ++i)
      EXPECT_LT(encoded[i - 1], encoded[i]) << typeText << " value " << i;
  }
}

// `shown` is the normal form of the value and may differ from `text`: 2/30/90 comes back as
// 03/02/1990, and -0 as 0.
struct DecodeCase {
  const char* typeText;
  const char* text;
  const char* shown;
};

TEST(DecodeFieldText, ShowsTheValueStored) {
  const DecodeCase cases[] = {
      {"A20", "ACME Ltd", "ACME Ltd"}, {"A5", "AB  ", "AB"},       {"A5", "", ""},
      {"S", "-1", "-1"},               {"S", "32767", "32767"},   {"S", "0", "0"},
      {"N", "12.5", "12.5"},           {"N", "-0", "0"},          {"N", "-0.1", "-0.1"},
      {"$", "12.345", "12.345"},       {"N", "123456789012", "123456789012"},
      {"D", "12/25/90", "12/25/1990"}, {"D", "2/30/90", "03/02/1990"}, {"D", "", ""},
  };
  for (const auto& c : cases) {
    uint16_t word = *typeWordOfTypeText(c.typeText);
    std::vector<uint8_t> field(static_cast<size_t>(fieldSizeOf(word)));
    // The blank cases need a true answer as well: storing an empty text counts as a success.
    ASSERT_TRUE(encodeFieldText(word, c.text, field)) << c.text;
    EXPECT_EQ(decodeFieldText(word, field), c.shown) << c.typeText << " \"" << c.text << "\"";
  }
}

// Field bytes may hold values that no accepted text produces. Eight FF bytes have the top bit set,
// so decoding clears it and leaves 7F FF and so on, a NaN. The last two dates are the day numbers
// 2147483647 and -2147483647, far outside four-digit years, so just a non-empty answer is asked
// for.
TEST(DecodeFieldText, ShowsAnyBytesWithoutFailing) {
  EXPECT_EQ(decodeFieldText(0x0207, std::vector<uint8_t>{0x12, 0xAB}), "0x12AB");
  EXPECT_EQ(decodeFieldText(0x0207, std::vector<uint8_t>{0, 0}), "");
  EXPECT_EQ(decodeFieldText(dateTypeWord, std::vector<uint8_t>{0x80, 0, 0, 1}), "01/01/0001");
  EXPECT_EQ(decodeFieldText(numberTypeWord, std::vector<uint8_t>(8, 0xFF)), "nan");
  EXPECT_EQ(decodeFieldText(dateTypeWord, std::vector<uint8_t>{1, 2}), "0x0102");  // wrong length
  EXPECT_FALSE(decodeFieldText(dateTypeWord, std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}).empty());
  EXPECT_FALSE(decodeFieldText(dateTypeWord, std::vector<uint8_t>{0, 0, 0, 1}).empty());
}

TEST(DayNumber, MatchesTheCalendarDayByDay) {
  EXPECT_EQ(dayNumberOf(1, 1, 1), 1);
  EXPECT_EQ(dayNumberOf(12, 31, 1), 365);
  EXPECT_EQ(dayNumberOf(1, 1, 1900), 0x0A955C);
  // Runs on by one per day and is never set again, so a gap or an overlap at a month or year end
  // fails at once. The years reach ten beyond the accepted range on both sides and include 1900
  // and 2100, which are not leap years, and 2000, which is.
  int64_t expected = dayNumberOf(1, 1, 1890);
  for (int64_t year = 1890; year <= 2110; ++year) {
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int lengths[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= lengths[month - 1]; ++day, ++expected) {
        ASSERT_EQ(dayNumberOf(month, day, year), expected) << month << "/" << day << "/" << year;
        CalendarDate date = dateOfDayNumber(expected);
        ASSERT_TRUE(date.month == month && date.day == day && date.year == year) << expected;
      }
    }
  }
}

// The extremes are those of the int32 a D field holds, and days 0 and -1 lie just before 1/1/1.
// Month and day must stay in range even there, and the date must lead back to the same day number.
TEST(DayNumber, DatesOfDaysFarOutside) {
  for (int64_t day : {int64_t{INT32_MIN}, int64_t{-1}, int64_t{0}, int64_t{INT32_MAX}}) {
    CalendarDate date = dateOfDayNumber(day);
    EXPECT_TRUE(date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31) << day;
    EXPECT_EQ(dayNumberOf(date.month, date.day, date.year), day);
  }
}

}  // namespace
}  // namespace fiximp
