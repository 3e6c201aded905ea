#include "fiximp/spec/file_name_rule.h"

#include <gtest/gtest.h>

namespace fiximp {
namespace {

TEST(IsValidFileName, DosRule) {
  const struct {
    const char* text;
    bool valid;
    bool hasExtension;  // checked for valid names only
  } cases[] = {
      {"SALES", true, false},
      {"ABCDEFGH.TXT", true, true},
      {"ABCDEFGHI.TXT", false, false},     // nine characters in a part
      {"ABCDEFGH\\ABCDEFGH.ABC", true, true},
      {"C:\\DATA\\IN.TXT", true, true},
      {"c:data", true, false},             // a drive without a backslash
      {"C:", true, false},
      {"\\DATA\\IN", true, false},         // a leading backslash
      {"DATA\\", true, false},
      {"A.B.C", true, true},               // each point followed by at most 3
      {"A.BCD.E", false, false},
      {"IN.TEXT", false, false},           // extension of 4
      {".DB", true, true},
      {"1:X", false, false},               // digit drive
      {"A:B:C", false, false},             // colon after the drive
      {":X", false, false},
      {"DATA\\\\X", false, false},
      {"DATA/X", false, false},
      {"AB CD", false, false},
      {"", false, false},
      {"*.TXT", false, false},
      {"IN?.TXT", false, false},
      {"$#&@!%()", true, false},           // the punctuation DOS allows
      {"-{}'_`.$", true, true},
      {"A+B", false, false},  {"A=B", false, false}, {"A,B", false, false}, {"A;B", false, false},
      {"A[B]", false, false}, {"A<B>", false, false}, {"A|B", false, false}, {"A\"B", false, false},
      {"A\x81" "B", false, false},          // a letter outside ASCII
  };
  for (const auto& c : cases) {
    const FileNameVerdict verdict = isValidFileName(c.text);
    EXPECT_EQ(verdict.valid, c.valid) << '"' << c.text << '"';
    EXPECT_EQ(static_cast<bool>(verdict), c.valid) << '"' << c.text << '"';
    if (c.valid) {
      EXPECT_EQ(verdict.hasExtension, c.hasExtension) << '"' << c.text << '"';
    }
  }
}

// A name with a '/' is a host path, to which the DOS rule does not apply.
TEST(IsAcceptedFileName, HostPathsOrTheDosRule) {
  EXPECT_TRUE(isAcceptedFileName("../data/sales_2025_export.txt"));
  EXPECT_TRUE(isAcceptedFileName("DATA/X"));
  EXPECT_FALSE(isAcceptedFileName("data/\x01x"));
  EXPECT_TRUE(isAcceptedFileName("C:\\DATA\\IN.TXT"));
  EXPECT_FALSE(isAcceptedFileName("sales_2025_export.txt")) << "no '/': the DOS rule";
}

}  // namespace
}  // namespace fiximp
