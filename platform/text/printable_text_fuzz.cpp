// Fuzz target for the text made safe for a terminal: whatever the bytes, the
// result holds no control character in any form and is well-formed UTF-8,
// a second pass changes nothing, and every printable ASCII byte is kept.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/text/printable_text.h"

namespace {

volatile size_t sink;  // keeps the result alive for the optimiser

// The code point of the well-formed sequence at `text[at]`, which must be
// one; aborts otherwise.
char32_t decodeOrDie(std::string_view text, size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (lead >= 0x80 && (lead < 0xC2 || lead > 0xF4)) std::abort();
  if (at + length > text.size()) std::abort();
  char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[at + i]);
    if ((byte & 0xC0) != 0x80) std::abort();
    codePoint = (codePoint << 6) | (byte & 0x3F);
  }
  at += length;
  return codePoint;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string shown = platform::printableText(input);
  sink = shown.size();
  for (size_t at = 0; at < shown.size();) {
    const char32_t c = decodeOrDie(shown, at);
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) std::abort();
  }
  if (platform::printableText(shown) != shown) std::abort();
  // Only control characters and bytes that are no UTF-8 become the stand-in.
  const auto printableAscii = [](std::string_view text) {
    size_t count = 0;
    for (char c : text) count += c >= 0x20 && c < 0x7F && c != platform::kControlStandIn;
    return count;
  };
  if (printableAscii(shown) != printableAscii(input)) std::abort();
  return 0;
}
