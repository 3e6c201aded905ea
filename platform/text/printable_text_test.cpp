// Text for the terminal: every control character, in whatever form, is
// replaced, and nothing else.
#include "platform/text/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// A row compares one input with its exact output, so it pins both which bytes are replaced and how
// many question marks they leave.
TEST(PrintableText, ReplacesEveryControlAndKeepsTheRest) {
  struct Case {
    const char* what;
    // One input holds a NUL, which would end a C string early; that row passes its length of 5 for
    // the same reason.
    std::string text;
    std::string shown;
  };
  // A well-formed control counts as one character, so C2 9B leaves one question mark, while
  // malformed input is replaced byte by byte, so the cut E6 97 leaves two. Literals are split
  // after \x9b because the hex escape would otherwise take in the digit 2.
  const Case cases[] = {
      {"plain", "C:\\TGRM35\\SYS.ZIP: refused", "C:\\TGRM35\\SYS.ZIP: refused"},
      {"title sequence", "A\x1b]0;PWNED\x07.TXT", "A?]0;PWNED?.TXT"},
      {"clear screen", "\x1b[2J\x1b[H", "?[2J?[H"},
      {"line ends and tab", "a\rb\nc\td", "a?b?c?d"},
      {"NUL and DEL", std::string("x\0y\x7fz", 5), "x?y?z"},
      {"UTF-8 letters", "caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80"},
      {"C1 in UTF-8 (CSI, U+009B)", "a\xc2\x9b" "2Jb", "a?2Jb"},
      {"C1 bytes alone", "a\x9b" "2J\x85", "a?2J?"},
      {"a letter whose second byte looks like C1", "\xc3\x84", "\xc3\x84"},
      {"overlong ESC", "\xc0\x9b", "??"},
      {"cut sequence", "ab\xe6\x97", "ab??"},
      {"surrogate", "\xed\xa0\x80", "???"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "????"},
  };
  for (const Case& c : cases) EXPECT_EQ(printableText(c.text), c.shown) << c.what;
}

}  // namespace
}  // namespace platform
