/*
 * Checks specNumber against a table of texts with blanks, signs, trailing characters and values
 * beyond the cap.
 */
#include "fiximp/spec/spec_number.h"

#include <gtest/gtest.h>

namespace fiximp {
namespace {

// In "- 6" the blank after the sign ends the number before any digit, hence 0.
TEST(SpecNumber, ReadsAsTheCLibraryDoes) {
  const struct {
    const char* text;
    long value;
  } cases[] = {
      {"40", 40}, {"12", 12},  {"", 0},       {"x1", 0},   {"  7", 7},  {"\t\n\v\f\r3", 3},
      {"+4", 4},  {"-5", -5},  {"6abc", 6},   {"- 6", 0},  {"007", 7},  {"-", 0},
      {"99999999999999999999", 1'000'000'000}, {"-99999999999999999999", -1'000'000'000},
  };
  for (const auto& c : cases) EXPECT_EQ(specNumber(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace fiximp
