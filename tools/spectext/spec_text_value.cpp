// Values of a spec text: quoting, escapes, and code page 437 as UTF-8.
#include "tools/spectext/spec_text_value.h"

#include <array>
#include <cstdio>
#include <optional>
#include <unordered_map>

#include "platform/text/cp437.h"

namespace spectext {
namespace {

constexpr unsigned char kNoBreakSpace = 0xFF;  // shows as a blank: always escaped

bool isSeparator(char c) { return c == ' ' || c == '\t'; }

// Bytes written as \xHH: the control codes, DEL and the no-break space.
bool needsEscape(unsigned char c) { return c < 0x20 || c == 0x7F || c == kNoBreakSpace; }

// Bare is what parseBare can read back unchanged. An empty value would vanish, a leading '#' would
// begin a comment, a blank would end the value, and a '"' is refused there. A later '#' or a
// backslash is taken as it stands.
bool canBeBare(std::string_view bytes) {
  if (bytes.empty() || bytes[0] == '#') return false;
  for (char c : bytes)
    if (isSeparator(c) || c == '"' || needsEscape(static_cast<unsigned char>(c))) return false;
  return true;
}

void appendEscape(std::string& out, unsigned char c) {
  // Holds the backslash, the 'x', two digits and the terminating zero; a byte never needs more
  // than two hex digits.
  char text[5];
  std::snprintf(text, sizeof text, "\\x%02X", c);
  out += text;
}

void appendQuotedByte(std::string& out, unsigned char c) {
  if (c == '"' || c == '\\') {
    out += '\\';
    out += static_cast<char>(c);
  } else if (needsEscape(c)) {
    appendEscape(out, c);
  } else {
    // One byte may become several: 0x94 is written as the two UTF-8 bytes of its glyph.
    out += platform::cp437ToUtf8(std::string_view(reinterpret_cast<const char*>(&c), 1));
  }
}

// The code page 437 byte of each glyph outside ASCII.
std::unordered_map<char32_t, unsigned char> glyphBytes() {
  // Byte 0 is left out because no value can hold it, and 0x20 to 0x7E because appendCharacter
  // takes ASCII without a lookup.
  std::unordered_map<char32_t, unsigned char> glyphs;
  for (int c = 1; c < 256; ++c)
    if (c < 0x20 || c >= 0x7F) glyphs.emplace(platform::cp437ToUnicode(static_cast<unsigned char>(c)),
                                              static_cast<unsigned char>(c));
  return glyphs;
}

// The next UTF-8 character of text from `at` on (moved past it); nothing
// for a byte sequence that is not UTF-8.
std::optional<char32_t> nextCharacter(std::string_view text, size_t& at) {
  // The caller must make sure that `at` is inside the text.
  const auto lead = static_cast<unsigned char>(text[at]);
  // The number of bytes that follow the lead byte, or -1 if it cannot begin a character: 0x80 to
  // 0xBF only continue one, 0xC0 and 0xC1 could only begin overlong forms, and 0xF5 and above
  // would lie beyond U+10FFFF.
  const int extra = lead < 0x80 ? 0 : lead >= 0xC2 && lead < 0xE0 ? 1 : lead >= 0xE0 && lead < 0xF0 ? 2
                    : lead >= 0xF0 && lead < 0xF5 ? 3 : -1;
  if (extra < 0 || at + static_cast<size_t>(extra) >= text.size()) return {};
  // The mask keeps the lead byte's own bits: 0x1F, 0x0F or 0x07 for one, two or three more bytes.
  // E2 82 AC starts as 2, becomes 0x82 with the second byte and 0x20AC with the third.
  char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    const auto next = static_cast<unsigned char>(text[at + static_cast<size_t>(i)]);
    if ((next & 0xC0) != 0x80) return {};
    c = (c << 6) | (next & 0x3F);
  }
  // Overlong forms and surrogates are not characters.
  constexpr std::array<char32_t, 4> kLeast = {0, 0x80, 0x800, 0x10000};
  if (c < kLeast[static_cast<size_t>(extra)] || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) return {};
  // Moved only on success, so after a failure `at` still points to the offending byte.
  at += static_cast<size_t>(extra) + 1;
  return c;
}

// Appends the code page 437 byte of the character at `at`: ASCII is
// itself, anything else the byte whose glyph it is.
bool appendCharacter(std::string_view text, size_t& at, std::string& out, std::string& problem) {
  const std::optional<char32_t> c = nextCharacter(text, at);
  if (!c) {
    problem = "the text is not UTF-8 here";
    return false;
  }
  if (*c == 0) {
    problem = "a value cannot hold the byte 0";
    return false;
  }
  if (*c < 0x80) {
    out += static_cast<char>(*c);
    return true;
  }
  // Built once, when the first character outside ASCII comes.
  static const std::unordered_map<char32_t, unsigned char> glyphs = glyphBytes();
  const auto found = glyphs.find(*c);
  if (found == glyphs.end()) {
    char text[80];
    std::snprintf(text, sizeof text, "the character U+%04X has no code page 437 form",
                  static_cast<unsigned>(*c));
    problem = text;
    return false;
  }
  out += static_cast<char>(found->second);
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An escape inside quotes, `at` on its backslash.
bool appendEscaped(std::string_view text, size_t& at, std::string& out, std::string& problem) {
  // The '\0' stands for a backslash at the very end of the text; it matches no escape and so ends
  // in the error below.
  const char kind = at + 1 < text.size() ? text[at + 1] : '\0';
  if (kind == '"' || kind == '\\') {
    out += kind;
    at += 2;
    return true;
  }
  // -1 stands for a digit that is not hex or lies past the end, so "\x4" before a closing quote is
  // refused.
  const int high = at + 2 < text.size() ? hexDigit(text[at + 2]) : -1;
  const int low = at + 3 < text.size() ? hexDigit(text[at + 3]) : -1;
  if (kind != 'x' || high < 0 || low < 0) {
    problem = "a '\\' inside quotes must begin \\\", \\\\ or \\xHH";
    return false;
  }
  if (high == 0 && low == 0) {
    problem = "a value cannot hold the byte 0";
    return false;
  }
  // The number is a code page 437 byte, not a Unicode character: \x54 gives 5 * 16 + 4 = 84, and
  // \xE1 gives the byte 0xE1 with no lookup.
  out += static_cast<char>(high * 16 + low);
  at += 4;
  return true;
}

// A quoted value, `at` on its opening quote; `at` ends behind the closing one.
bool parseQuoted(std::string_view text, size_t& at, std::string& value, std::string& problem) {
  ++at;
  // An escaped quote is consumed whole by appendEscaped, so a '"' seen here is the closing one.
  while (at < text.size() && text[at] != '"') {
    const bool ok = text[at] == '\\' ? appendEscaped(text, at, value, problem)
                                      : appendCharacter(text, at, value, problem);
    if (!ok) return false;
  }
  if (at == text.size()) {
    problem = "a quoted value has no closing '\"'";
    return false;
  }
  ++at;
  // Refuses "SA"LES instead of reading it as two values.
  if (at < text.size() && !isSeparator(text[at])) {
    problem = "a quoted value must be followed by a blank or the end of the line";
    return false;
  }
  return true;
}

// parseValues calls this on a character that is no separator, '"' or '#', so a bare value has at
// least one character. Backslashes have no special meaning here.
bool parseBare(std::string_view text, size_t& at, std::string& value, std::string& problem) {
  while (at < text.size() && !isSeparator(text[at])) {
    if (text[at] == '"') {
      problem = "a value holding '\"' must be written in quotes, with \\\" for the '\"'";
      return false;
    }
    if (!appendCharacter(text, at, value, problem)) return false;
  }
  return true;
}

}  // namespace

std::string formatValue(std::string_view bytes) {
  if (canBeBare(bytes)) return platform::cp437ToUtf8(bytes);
  std::string out = "\"";
  for (char c : bytes) appendQuotedByte(out, static_cast<unsigned char>(c));
  return out + "\"";
}

// Counts the bytes that begin a character and passes over UTF-8 continuation bytes, so a two-byte
// glyph counts as 1. Each character is taken to fill one column.
size_t shownWidth(std::string_view text) {
  size_t width = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
  return width;
}

// Text with no values succeeds with nothing added; how many there must be is for the caller to
// check. On failure, the values before the bad one have already been added.
bool parseValues(std::string_view text, std::vector<std::string>& values, std::string& problem) {
  size_t at = 0;
  for (;;) {
    while (at < text.size() && isSeparator(text[at])) ++at;
    // Reached only between values, so '#' begins a comment at the start of a word and is an
    // ordinary character inside one, as in No#1.
    if (at == text.size() || text[at] == '#') return true;
    std::string value;
    const bool ok = text[at] == '"' ? parseQuoted(text, at, value, problem)
                                    : parseBare(text, at, value, problem);
    if (!ok) return false;
    values.push_back(std::move(value));
  }
}

}  // namespace spectext
