// Code page 437, the PC character set, and its Unicode glyphs.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The glyph of a code page 437 byte, control codes 0x01-0x1F included
// (0x10 is U+25BA, 0xCD is U+2550); 0x00 is a blank.
char32_t cp437ToUnicode(unsigned char code);
// A plain ASCII stand-in for terminals without UTF-8 ('+', '-', '|', '>', '<').
char cp437ToAscii(unsigned char code);
// Code page 437 text as UTF-8, every byte as its glyph (control codes
// included: a caller that wants line ends kept handles them itself).
std::string cp437ToUtf8(std::string_view text);
// Appends one character to a UTF-8 string.
void appendUtf8(std::string& out, char32_t c);

}  // namespace platform
