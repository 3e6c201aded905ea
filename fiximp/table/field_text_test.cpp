#include "fiximp/table/field_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace fiximp {
namespace {

// What the C library makes of a number text: the correctly rounded double.
uint64_t libraryBits(const std::string& text) {
  return std::bit_cast<uint64_t>(std::strtod(text.c_str(), nullptr));
}

void expectLibraryValue(const std::string& text) {
  const std::optional<double> value = numberValueOf(text, false);
  ASSERT_TRUE(value.has_value()) << text;
  EXPECT_EQ(std::bit_cast<uint64_t>(*value), libraryBits(text)) << text;
}

// The quick reading of short texts must give exactly the library's double,
// also where the exact division is near its limits or out of reach.
TEST(NumberValueOf, GivesTheLibrarysDoubleBitForBit) {
  const char* const texts[] = {
      "0", "0.0", ".5", "5.", "-0", "-.5", "0.1", "0.2", "0.3", "2694.15", "-921.39", "99999.99",
      "123456789012345678",                         // 18 digits: fits the fast case
      "9007199254740992", "9007199254740993",       // 2^53 and one above: not exact as an integer
      "9007199254740991.5", "4503599627370497.5",   // halfway between two doubles
      "1234567890123456789",                        // 19 characters, mantissa beyond 2^53
      "12345678901234567890",                       // 20 characters: the general reading
      "0.0000000000000000000001",                   // 22 decimals, one significant digit
      "0.00000000000000000000001",                  // 23 decimals
      "00000000000000000000000000000000000000001",  // leading zeros beyond 19 characters
      "1.7976931348623157",  "2.2250738585072014",  "4.9406564584124654",
      "179769313486231570000000000000000000000000000000000000000000000000000000000000000",
  };
  for (const char* text : texts) expectLibraryValue(text);
}

TEST(NumberValueOf, RandomDigitStringsMatchTheLibrary) {
  std::mt19937_64 random(20240101);
  for (int i = 0; i < 200000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 24);
    const int point = static_cast<int>(random() % (digits + 2));  // digits + 1: no point
    std::string text = random() % 4 == 0 ? "-" : "";
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    if (point == digits) text += '.';
    expectLibraryValue(text);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(NumberValueOf, RefusesWhatIsNoDecimalNumber) {
  const std::string texts[] = {".",   "-.",  "-",   "1.2.3", "1e5", "0x10", "12a",
                               "1 2", "--1", "+-1", "- 1",   "1" + std::string(400, '0')};
  for (const std::string& text : texts)
    EXPECT_FALSE(numberValueOf(text, false).has_value()) << text;
}

// The dates of the common shapes, read in one go, against the reading
// element by element.
TEST(DateValueOf, CommonShapesReadAsElementByElement) {
  const char* const groups[] = {"00", "01", "02", "09", "10", "12",
                                "13", "29", "31", "32", "99", "1a"};
  const char* const years[] = {"00", "90", "99", "0000", "0099", "0100", "1899", "1900",
                               "1990", "2100", "2101", "9999", "19a0"};
  const char separators[] = {'/', '-'};
  int compared = 0;
  for (const char* month : groups)
    for (const char* day : groups)
      for (const char* year : years)
        for (char first : separators)
          for (char second : separators) {
            const std::string text = std::string(month) + first + day + second + year;
            const std::optional<DateValue> quick = dateValueOf(text);
            const std::optional<DateValue> general = field_text_internal::generalDateValue(text);
            ASSERT_EQ(quick.has_value(), general.has_value()) << text;
            if (quick) {
              EXPECT_EQ(quick->month, general->month) << text;
              EXPECT_EQ(quick->day, general->day) << text;
              EXPECT_EQ(quick->year, general->year) << text;
            }
            ++compared;
          }
  EXPECT_GT(compared, 0);
}

TEST(DateValueOf, LongDigitRunsAreRefused) {
  EXPECT_FALSE(dateValueOf("123456789012/1/90").has_value());
  EXPECT_FALSE(dateValueOf("1/123456789012/90").has_value());
  EXPECT_FALSE(dateValueOf("1/1/123456789012").has_value());
}

}  // namespace
}  // namespace fiximp
