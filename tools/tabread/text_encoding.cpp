// Table text to UTF-8, by encoding.
#include "tools/tabread/text_encoding.h"

#include "platform/text/ascii.h"
#include "platform/text/cp437.h"

namespace tabread {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The length of the sequence a lead byte starts and the range its second
// byte must lie in (narrower after E0, ED, F0 and F4, so that overlong
// forms, surrogates and code points past U+10FFFF are ill-formed); 0 for a
// byte that starts none.
struct Lead {
  int length;
  unsigned char low, high;
};
Lead leadOf(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

// Decodes the UTF-8 sequence at text[at], moving `at` past it; U+FFFD for
// an ill-formed piece, which is passed over whole.
char32_t nextUtf8(std::string_view text, size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  const Lead shape = leadOf(lead);
  if (shape.length == 0) return kReplacement;
  char32_t c = lead & (0xFF >> (shape.length + 1));
  for (int i = 1; i < shape.length; ++i) {
    if (at >= text.size()) return kReplacement;
    const auto b = static_cast<unsigned char>(text[at]);
    if (i == 1 ? (b < shape.low || b > shape.high) : !isContinuation(b)) return kReplacement;
    c = (c << 6) | (b & 0x3F);
    ++at;
  }
  return c;
}

// Calls `emit` with each character of the text in its encoding.
template <typename Emit>
void forEachCharacter(std::string_view text, TextEncoding encoding, Emit emit) {
  for (size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (encoding == TextEncoding::Utf8) {
      emit(nextUtf8(text, at));
      continue;
    }
    ++at;
    emit(encoding == TextEncoding::Cp437 ? platform::cp437ToUnicode(byte) : char32_t{byte});
  }
}

// What a terminal is shown for a character: controls as glyphs.
char32_t shownCharacter(char32_t c) {
  if (c < 0x20 || c == 0x7F) return platform::cp437ToUnicode(static_cast<unsigned char>(c));
  if (c >= 0x80 && c <= 0x9F) return kReplacement;
  return c;
}

// Printable ASCII is itself in every encoding.
bool isPlainAscii(unsigned char b) { return b >= 0x20 && b < 0x7F; }

}  // namespace

std::optional<TextEncoding> textEncodingNamed(std::string_view name) {
  if (platform::equalsInAnyCase(name, "CP437")) return TextEncoding::Cp437;
  if (platform::equalsInAnyCase(name, "LATIN1")) return TextEncoding::Latin1;
  if (platform::equalsInAnyCase(name, "UTF-8")) return TextEncoding::Utf8;
  return std::nullopt;
}

void appendAsUtf8(std::string& out, std::string_view text, TextEncoding encoding) {
  size_t plain = 0;
  while (plain < text.size() && isPlainAscii(static_cast<unsigned char>(text[plain]))) ++plain;
  out.append(text.substr(0, plain));
  forEachCharacter(text.substr(plain), encoding, [&](char32_t c) { platform::appendUtf8(out, c); });
}

void appendShown(std::string& out, std::string_view text, TextEncoding encoding) {
  forEachCharacter(text, encoding,
                   [&](char32_t c) { platform::appendUtf8(out, shownCharacter(c)); });
}

std::string shownText(std::string_view text, TextEncoding encoding) {
  std::string out;
  out.reserve(text.size());
  appendShown(out, text, encoding);
  return out;
}

}  // namespace tabread
