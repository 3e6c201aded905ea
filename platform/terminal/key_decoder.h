// Terminal input turned into the keys of the PC keyboard.
//
// Pure functions, so every terminal's sequences can be checked with a table:
// one for what the terminal library delivers in full-screen mode, one for
// raw bytes read from a terminal outside it.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/terminal/pc_key.h"

namespace platform {

// What a terminal sends for Backspace: DEL (127) on most, ^H (8) on some
// (terminfo kbs, or the tty's erase character). The other of the two is the
// PC's Ctrl+Backspace.
struct KeyTraits {
  unsigned char backspace = 127;
};

enum class KeyStatus {
  key,         // `key` holds the PC key
  invalid,     // a key the PC keyboard cannot give (printable non-ASCII, unknown keys)
  incomplete,  // decodeKeyBytes only: the bytes so far begin a longer sequence
};

struct DecodedKey {
  KeyStatus status = KeyStatus::invalid;
  PcKey key{};
  std::size_t length = 0;  // decodeKeyBytes only: bytes the key took
};

// One input of the terminal library (ncursesw wget_wch): a key code
// (KEY_F(1), KEY_UP, ...) when `isKeyCode`, else a Unicode character.
struct TerminalInput {
  bool isKeyCode = false;
  int value = 0;
};
DecodedKey decodeTerminalInput(TerminalInput input, const KeyTraits& traits);

// The first key in raw bytes from a terminal (xterm, VT and Linux console
// sequences). `final` says no more bytes will come soon: a lone Esc is then
// the Esc key and a cut-off sequence is invalid, instead of incomplete. A
// line feed is Enter, because the tty turns the Enter key's CR into LF.
DecodedKey decodeKeyBytes(std::string_view bytes, const KeyTraits& traits, bool final);

}  // namespace platform
