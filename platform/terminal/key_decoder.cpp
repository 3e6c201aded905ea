/*
 * Turns terminal input into PC keys by two routes: single inputs of the curses library, and raw
 * bytes that may hold a sequence. Both send plain characters through decodeCharacter, and special
 * keys through small lookups whose empty result known() makes invalid. The byte route also reports
 * how many bytes the key took, so a caller can drop them and decode the rest; incomplete has
 * length 0, asks for more bytes, and comes only while final is false.
 */
#include "platform/terminal/key_decoder.h"

#include <curses.h>

#include <algorithm>
#include <optional>

namespace platform {
namespace {

// Scan codes of the extended keys the terminals send.
constexpr int kF1 = 59, kF11 = 133, kF12 = 134;
constexpr int kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kCentre = 76, kRight = 77;
constexpr int kEnd = 79, kDown = 80, kPageDown = 81, kInsert = 82, kDelete = 83;
constexpr int kShiftTab = 15, kCtrlAt = 3;
constexpr int kEnter = 13, kCtrlBackspace = 127, kBackspace = 8, kCtrlU = 21;
constexpr char kEsc = 0x1B;

DecodedKey ascii(int code, std::size_t length = 1) { return {KeyStatus::key, {true, code}, length}; }
DecodedKey extended(int code, std::size_t length = 1) { return {KeyStatus::key, {false, code}, length}; }
DecodedKey invalid(std::size_t length = 1) { return {KeyStatus::invalid, {}, length}; }
DecodedKey incomplete() { return {KeyStatus::incomplete, {}, 0}; }

std::optional<int> functionKey(int number) {
  // F1 to F10 have consecutive scan codes, so F10 is 59 + 10 - 1 = 68; F11 and F12 lie apart at
  // 133 and 134.
  if (number >= 1 && number <= 10) return kF1 + number - 1;
  if (number == 11) return kF11;
  if (number == 12) return kF12;
  return std::nullopt;
}

// A character (not a key code): controls are the PC's control keys, except
// the Backspace pair and Ctrl+U, the Unix erase-line key.
DecodedKey decodeCharacter(int value, const KeyTraits& traits) {
  // Must come before the next test, which takes both 8 and 127: with backspace 8, an 8 is
  // Backspace here and a 127 falls through to Ctrl+Backspace.
  if (value == traits.backspace) return ascii(kBackspace);
  if (value == kBackspace || value == 127 || value == kCtrlU) return ascii(kCtrlBackspace);
  if (value == 0) return extended(kCtrlAt);
  if (value < 0x80) return ascii(value);
  return invalid();
}

std::optional<int> cursesKey(int code) {
  if (code >= KEY_F(1) && code <= KEY_F(12)) return functionKey(code - KEY_F(0));
  switch (code) {
    case KEY_UP: return kUp;
    case KEY_DOWN: return kDown;
    case KEY_LEFT: return kLeft;
    case KEY_RIGHT: return kRight;
    case KEY_HOME: case KEY_A1: case KEY_FIND: return kHome;
    case KEY_END: case KEY_C1: case KEY_SELECT: return kEnd;
    case KEY_PPAGE: case KEY_A3: return kPageUp;
    case KEY_NPAGE: case KEY_C3: return kPageDown;
    case KEY_IC: return kInsert;
    case KEY_DC: return kDelete;
    case KEY_B2: return kCentre;
    case KEY_BTAB: return kShiftTab;
    default: return std::nullopt;
  }
}

// The key of a CSI sequence ending in '~' (ESC [ n ~), by its number n.
std::optional<int> tildeKey(int number) {
  switch (number) {
    case 1: case 7: return kHome;
    case 2: return kInsert;
    case 3: return kDelete;
    case 4: case 8: return kEnd;
    case 5: return kPageUp;
    case 6: return kPageDown;
    case 11: case 12: case 13: case 14: case 15: return kF1 + number - 11;
    // The numbers skip 16, so F6 starts anew at 17: 59 + 5 + 17 - 17 = 64, and 21 gives 68, F10.
    case 17: case 18: case 19: case 20: case 21: return kF1 + 5 + number - 17;
    case 23: return kF11;
    case 24: return kF12;
    default: return std::nullopt;
  }
}

// The key of a final letter of ESC [ or ESC O (arrows, Home, End, F1-F4).
std::optional<int> letterKey(char letter) {
  switch (letter) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'E': return kCentre;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': case 'Q': case 'R': case 'S': return kF1 + (letter - 'P');
    default: return std::nullopt;
  }
}

DecodedKey known(std::optional<int> code, std::size_t length) {
  return code ? extended(*code, length) : invalid(length);
}

// ESC [ parameters final. A sequence with a modifier (ESC [ 1 ; 5 C) is a
// key the program does not use: consumed, but invalid.
DecodedKey decodeCsi(std::string_view bytes, bool final) {
  if (bytes.size() > 2 && bytes[2] == '[') {  // Linux console F1-F5: ESC [ [ A..E
    if (bytes.size() < 4) return final ? invalid(bytes.size()) : incomplete();
    char letter = bytes[3];
    return known(letter >= 'A' && letter <= 'E' ? std::optional<int>(kF1 + letter - 'A') : std::nullopt, 4);
  }
  std::size_t i = 2;
  int number = 0;
  bool plain = true;
  while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x3F) {
    if (bytes[i] >= '0' && bytes[i] <= '9') {
      // The cap stops a long run of digits from overflowing: number stays at most 9999, and once
      // past the cap it is far above the numbers tildeKey knows, so a cut value cannot pass for a
      // key.
      if (number < 1000) number = number * 10 + (bytes[i] - '0');
    } else {
      plain = false;
    }
    ++i;
  }
  if (i == bytes.size()) return final ? invalid(i) : incomplete();
  char last = bytes[i];
  std::size_t length = i + 1;
  // The byte that broke the sequence is not counted, so it is decoded next as a key of its own:
  // ESC [ 1 CR gives length 3 and leaves the CR.
  if (last < 0x40 || last > 0x7E) return invalid(i);  // broken off: drop what came before
  if (!plain) return invalid(length);
  if (last == '~') return known(tildeKey(number), length);
  return known(letterKey(last), length);
}

// A stray continuation byte (0x80 to 0xBF) counts as one, so it is dropped alone.
std::size_t utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

DecodedKey decodeTerminalInput(TerminalInput input, const KeyTraits& traits) {
  if (!input.isKeyCode) return decodeCharacter(input.value, traits);
  // These two are character keys on the PC, while everything from cursesKey becomes an extended
  // key.
  if (input.value == KEY_BACKSPACE) return ascii(kBackspace);
  if (input.value == KEY_ENTER) return ascii(kEnter);
  return known(cursesKey(input.value), 1);
}

DecodedKey decodeKeyBytes(std::string_view bytes, const KeyTraits& traits, bool final) {
  if (bytes.empty()) return final ? invalid(0) : incomplete();
  auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead == kEsc) {
    if (bytes.size() == 1) return final ? ascii(kEsc) : incomplete();
    if (bytes[1] == '[') return decodeCsi(bytes, final);
    if (bytes[1] == 'O') {
      if (bytes.size() == 2) return final ? invalid(2) : incomplete();
      return known(letterKey(bytes[2]), 3);
    }
    return ascii(kEsc);  // Esc, then a key of its own
  }
  // Before decodeCharacter, which would pass it on as code 10.
  if (lead == '\n') return ascii(kEnter);
  if (lead < 0x80) return decodeCharacter(lead, traits);
  std::size_t length = utf8Length(lead);
  if (bytes.size() < length && !final) return incomplete();
  // At the end of input a cut-off character takes only the bytes there are.
  return invalid(std::min(length, bytes.size()));
}

}  // namespace platform
