#include "platform/text/printable_text.h"

namespace platform {
namespace {

constexpr char32_t kFirstC1 = 0x80, kLastC1 = 0x9F;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// What the first byte of a multi-byte UTF-8 sequence says: its length, its
// bits of the code point, and the lowest code point of that length (a
// smaller one is an overlong form). Length 0: no first byte.
struct LeadByte {
  std::size_t length = 0;
  char32_t bits = 0;
  char32_t lowest = 0;
};

LeadByte leadByte(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {2, byte & 0x1Fu, 0x80};
  if (byte >= 0xE0 && byte <= 0xEF) return {3, byte & 0x0Fu, 0x800};
  if (byte >= 0xF0 && byte <= 0xF4) return {4, byte & 0x07u, 0x10000};
  return {};
}

// The length of the well-formed UTF-8 sequence that starts `text`, with
// its code point; 0 when it does not start one (overlong forms,
// surrogates and values past U+10FFFF are not well formed).
std::size_t utf8Sequence(std::string_view text, char32_t& codePoint) {
  const LeadByte lead = leadByte(static_cast<unsigned char>(text[0]));
  if (lead.length == 0 || text.size() < lead.length) return 0;
  codePoint = lead.bits;
  for (std::size_t i = 1; i < lead.length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!isContinuation(byte)) return 0;
    codePoint = (codePoint << 6) | (byte & 0x3Fu);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  if (codePoint < lead.lowest || surrogate || codePoint > 0x10FFFF) return 0;
  return lead.length;
}

bool isAsciiControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

}  // namespace

std::string printableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text[0]);
    char32_t codePoint = 0;
    std::size_t taken = byte < 0x80 ? 1 : utf8Sequence(text, codePoint);
    if (byte < 0x80) {
      out += isAsciiControl(byte) ? kControlStandIn : text[0];
    } else if (taken == 0) {
      taken = 1;
      out += kControlStandIn;
    } else if (codePoint >= kFirstC1 && codePoint <= kLastC1) {
      out += kControlStandIn;
    } else {
      out.append(text.substr(0, taken));
    }
    text.remove_prefix(taken);
  }
  return out;
}

}  // namespace platform
