#include "platform/text/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace platform {
namespace {

TEST(Cp437, Glyphs) {
  struct Case {
    unsigned char code;
    char32_t glyph;
    char ascii;
  } cases[] = {
      {0x00, U' ', ' '},      {0x01, U'\u263A', 'o'}, {0x0D, U'\u266A', '*'},
      {0x10, U'\u25BA', '>'}, {0x11, U'\u25C4', '<'}, {0x1F, U'\u25BC', 'v'},
      {'A', U'A', 'A'},       {'~', U'~', '~'},       {0x7F, U'\u2302', '^'},
      {0x81, U'\u00FC', 'u'}, {0x9E, U'\u20A7', 'P'}, {0xB3, U'\u2502', '|'},
      {0xC4, U'\u2500', '-'}, {0xC9, U'\u2554', '+'}, {0xCD, U'\u2550', '-'},
      {0xBA, U'\u2551', '|'}, {0xDB, U'\u2588', '#'}, {0xE1, U'\u00DF', 's'},
      {0xFE, U'\u25A0', '#'}, {0xFF, U'\u00A0', ' '},
  };
  for (const auto& c : cases) {
    // The cast makes a failure print the code as a number, not as a raw character.
    EXPECT_EQ(cp437ToUnicode(c.code), c.glyph) << int(c.code);
    EXPECT_EQ(cp437ToAscii(c.code), c.ascii) << int(c.code);
  }
}

TEST(Cp437, EveryByteHasItsOwnGlyphAndAPrintableStandIn) {
  std::set<char32_t> glyphs;
  // An int counter, since an unsigned char would wrap from 255 to 0 and never end the loop.
  for (int code = 1; code < 256; ++code) {
    glyphs.insert(cp437ToUnicode(static_cast<unsigned char>(code)));
    char ascii = cp437ToAscii(static_cast<unsigned char>(code));
    EXPECT_TRUE(ascii >= 0x20 && ascii <= 0x7E) << code;
  }
  // The set drops repeats, so two codes sharing a glyph would leave fewer than 255.
  EXPECT_EQ(glyphs.size(), 255u);  // 0x00 shares the blank with 0x20
}

TEST(Cp437, Utf8) {
  EXPECT_EQ(cp437ToUtf8("\xC9\xCD\xBB"), "╔═╗");
  EXPECT_EQ(cp437ToUtf8("Caf\x82 \x10\n"), "Café ►◙");  // controls as glyphs too
  // The explicit length keeps the NUL, which would otherwise end the literal and leave an empty
  // text.
  EXPECT_EQ(cp437ToUtf8(std::string_view("\0", 1)), " ");
  std::string out;
  // A code point above U+FFFF takes the four-byte form, which no code page 437 glyph reaches.
  appendUtf8(out, U'\U0001F600');
  EXPECT_EQ(out, "\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace platform
