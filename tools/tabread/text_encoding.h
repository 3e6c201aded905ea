// The character sets a table's text may be in, and that text as UTF-8.
// Tables written on DOS hold code page 437; --encoding names another.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tabread {

enum class TextEncoding { Cp437, Latin1, Utf8 };

// The encoding an --encoding value names: "cp437", "latin1" or "utf-8", in
// any case; nothing for any other name.
std::optional<TextEncoding> textEncodingNamed(std::string_view name);

// Appends the text's characters as UTF-8: code page 437 byte by byte as
// the glyphs the PC shows (its control codes included), Latin-1 byte by byte
// as its code point, UTF-8 as it is. Each ill-formed piece of UTF-8 (the
// longest start of a sequence that could still have been well formed, or
// one byte) becomes one U+FFFD: nothing is dropped.
void appendAsUtf8(std::string& out, std::string_view text, TextEncoding encoding);

// The same, for text that a terminal shows: control characters, which a
// terminal would act on, appear as the glyphs code page 437 gives the codes
// 0x01-0x1F and 0x7F, and the C1 controls as U+FFFD.
void appendShown(std::string& out, std::string_view text, TextEncoding encoding);
std::string shownText(std::string_view text, TextEncoding encoding);

}  // namespace tabread
