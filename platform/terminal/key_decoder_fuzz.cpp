// Fuzz target for the key decoder: any bytes from a terminal, with any
// Backspace, and any key codes and characters of the terminal library.
//
// Read key by key, every step takes at least one byte and no more than
// there are, and gives a key of the PC keyboard or an invalid one. A key
// decided on the bytes that have come so far stays the same key when more
// bytes come behind it, so a sequence split between two reads is read as
// one; and once decided, it is the key the end of the input would give.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/terminal/key_decoder.h"

namespace {

using platform::DecodedKey;
using platform::KeyStatus;

constexpr int kLastScanCode = 255;
constexpr uint32_t kLastCodePoint = 0x10FFFF;

bool isPcKeyOrInvalid(const DecodedKey& decoded) {
  if (decoded.status == KeyStatus::invalid) return true;
  if (decoded.status != KeyStatus::key) return false;
  const int code = decoded.key.code;
  return decoded.key.ascii ? code >= 0 && code < 0x80 : code > 0 && code <= kLastScanCode;
}

bool sameDecoding(const DecodedKey& a, const DecodedKey& b) {
  return a.status == b.status && a.key == b.key && a.length == b.length;
}

// The first key of `bytes` as a reader decides it byte by byte: the
// decoding of the shortest beginning that is not incomplete.
void checkByteByByte(std::string_view bytes, const platform::KeyTraits& traits) {
  const DecodedKey all = platform::decodeKeyBytes(bytes, traits, false);
  for (size_t have = 1; have <= bytes.size(); ++have) {
    const DecodedKey sofar = platform::decodeKeyBytes(bytes.substr(0, have), traits, false);
    if (sofar.status == KeyStatus::incomplete) continue;
    if (!sameDecoding(sofar, all)) std::abort();
    return;
  }
}

void checkKeyStream(std::string_view bytes, const platform::KeyTraits& traits) {
  while (!bytes.empty()) {
    const DecodedKey last = platform::decodeKeyBytes(bytes, traits, true);
    if (!isPcKeyOrInvalid(last) || last.length < 1 || last.length > bytes.size()) std::abort();
    const DecodedKey more = platform::decodeKeyBytes(bytes, traits, false);
    if (more.status != KeyStatus::incomplete && !sameDecoding(more, last)) std::abort();
    checkByteByByte(bytes, traits);
    bytes.remove_prefix(last.length);
  }
}

// An input as the terminal library gives one: a key code, or a character
// (in a UTF-8 terminal, a Unicode code point).
void checkTerminalInput(tangrim_fuzz::FuzzInput& input, const platform::KeyTraits& traits) {
  platform::TerminalInput terminal;
  terminal.isKeyCode = input.takeByte() & 1;
  uint32_t value = 0;
  for (int i = 0; i < 3; ++i) value = value << 8 | input.takeByte();
  terminal.value = static_cast<int>(value % (kLastCodePoint + 1));
  const DecodedKey decoded = platform::decodeTerminalInput(terminal, traits);
  if (!isPcKeyOrInvalid(decoded)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tangrim_fuzz::FuzzInput input(data, size);
  platform::KeyTraits traits;
  traits.backspace = input.takeByte();
  for (int inputs = input.takeByte() % 4; inputs > 0; --inputs) checkTerminalInput(input, traits);
  checkKeyStream(input.rest(), traits);
  return 0;
}
