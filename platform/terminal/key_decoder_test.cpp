/*
 * Checks both decoders against tables of input and expected key. Each row runs through the decoder
 * in a loop, and its name is printed with a failed check, so a new key needs only a new row. The
 * status is compared for every row, the key only where one is expected, and the byte table also
 * compares the length taken. A separate test swaps the Backspace setting, since the byte table is
 * run with DEL throughout.
 */
#include "platform/terminal/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// The two settings mirror each other: the byte that is Backspace under one is Ctrl+Backspace under
// the other.
constexpr KeyTraits kDelBackspace{127};
constexpr KeyTraits kCtrlHBackspace{8};

PcKey asciiKey(int code) { return {true, code}; }
PcKey extendedKey(int code) { return {false, code}; }

// key is left empty in rows whose status is invalid, as it is not compared there.
struct InputCase {
  const char* name;
  TerminalInput input;
  KeyTraits traits;
  KeyStatus status;
  PcKey key;
};

// The rows cover the edges of the lookups: F10 is the last consecutive code (68), F12 jumps to
// 134, and F13 is just out of range. The same value can mean different keys: 8 as a character
// gives Backspace or Ctrl+Backspace by the traits, while KEY_BACKSPACE is Backspace whatever they
// say. Characters from 0x80 up, such as 0xE9, are invalid.
TEST(DecodeTerminalInput, KeysOfTheLibrary) {
  const InputCase cases[] = {
      {"F1", {true, KEY_F(1)}, kDelBackspace, KeyStatus::key, extendedKey(59)},
      {"F4", {true, KEY_F(4)}, kDelBackspace, KeyStatus::key, extendedKey(62)},
      {"F10", {true, KEY_F(10)}, kDelBackspace, KeyStatus::key, extendedKey(68)},
      {"F12", {true, KEY_F(12)}, kDelBackspace, KeyStatus::key, extendedKey(134)},
      {"F13", {true, KEY_F(13)}, kDelBackspace, KeyStatus::invalid, {}},
      {"Up", {true, KEY_UP}, kDelBackspace, KeyStatus::key, extendedKey(72)},
      {"Down", {true, KEY_DOWN}, kDelBackspace, KeyStatus::key, extendedKey(80)},
      {"Left", {true, KEY_LEFT}, kDelBackspace, KeyStatus::key, extendedKey(75)},
      {"Right", {true, KEY_RIGHT}, kDelBackspace, KeyStatus::key, extendedKey(77)},
      {"Home", {true, KEY_HOME}, kDelBackspace, KeyStatus::key, extendedKey(71)},
      {"keypad Home", {true, KEY_A1}, kDelBackspace, KeyStatus::key, extendedKey(71)},
      {"End", {true, KEY_END}, kDelBackspace, KeyStatus::key, extendedKey(79)},
      {"PgUp", {true, KEY_PPAGE}, kDelBackspace, KeyStatus::key, extendedKey(73)},
      {"PgDn", {true, KEY_NPAGE}, kDelBackspace, KeyStatus::key, extendedKey(81)},
      {"Ins", {true, KEY_IC}, kDelBackspace, KeyStatus::key, extendedKey(82)},
      {"Del", {true, KEY_DC}, kDelBackspace, KeyStatus::key, extendedKey(83)},
      {"keypad Enter", {true, KEY_ENTER}, kDelBackspace, KeyStatus::key, asciiKey(13)},
      {"Backspace by kbs", {true, KEY_BACKSPACE}, kDelBackspace, KeyStatus::key, asciiKey(8)},
      {"unknown key code", {true, KEY_MOUSE}, kDelBackspace, KeyStatus::invalid, {}},
      {"DEL where Backspace is DEL", {false, 127}, kDelBackspace, KeyStatus::key, asciiKey(8)},
      {"^H where Backspace is DEL", {false, 8}, kDelBackspace, KeyStatus::key, asciiKey(127)},
      {"^H where Backspace is ^H", {false, 8}, kCtrlHBackspace, KeyStatus::key, asciiKey(8)},
      {"DEL where Backspace is ^H", {false, 127}, kCtrlHBackspace, KeyStatus::key, asciiKey(127)},
      {"Ctrl+U", {false, 21}, kDelBackspace, KeyStatus::key, asciiKey(127)},
      {"Enter", {false, 13}, kDelBackspace, KeyStatus::key, asciiKey(13)},
      {"Esc", {false, 27}, kDelBackspace, KeyStatus::key, asciiKey(27)},
      {"Tab", {false, 9}, kDelBackspace, KeyStatus::key, asciiKey(9)},
      {"letter", {false, 'm'}, kDelBackspace, KeyStatus::key, asciiKey('m')},
      {"tilde", {false, '~'}, kDelBackspace, KeyStatus::key, asciiKey('~')},
      {"Ctrl+@", {false, 0}, kDelBackspace, KeyStatus::key, extendedKey(3)},
      {"e acute", {false, 0xE9}, kDelBackspace, KeyStatus::invalid, {}},
      {"euro sign", {false, 0x20AC}, kDelBackspace, KeyStatus::invalid, {}},
  };
  for (const InputCase& c : cases) {
    DecodedKey decoded = decodeTerminalInput(c.input, c.traits);
    EXPECT_EQ(decoded.status, c.status) << c.name;
    if (c.status == KeyStatus::key) {
      EXPECT_EQ(decoded.key, c.key) << c.name;
    }
  }
}

struct BytesCase {
  const char* name;
  // Built from literals, so a zero byte would end the string early, and a hex digit straight after
  // an escape such as \x1b would be read as part of it.
  std::string bytes;
  bool final;
  KeyStatus status;
  PcKey key;
  // Bytes the decoder should take, not the size of the input: 1 for "ab", 4 for PgDn with an x
  // behind it, 0 for an incomplete sequence.
  std::size_t length;
};

// The same bytes appear with final false and true where the answer depends on it: a lone Esc is
// incomplete with length 0, then the Esc key with length 1. Where a sequence ends by itself, final
// false is enough to get the key. ESC [ 1 ; 5 C is taken whole, 6 bytes, though invalid, so its
// tail is not read as typed letters; ESC [ 1 CR takes 3 and leaves the CR to be Enter.
TEST(DecodeKeyBytes, SequencesOfTheTerminals) {
  const BytesCase cases[] = {
      {"letter", "a", false, KeyStatus::key, asciiKey('a'), 1},
      {"letter, more typed", "ab", false, KeyStatus::key, asciiKey('a'), 1},
      {"LF from Enter", "\n", false, KeyStatus::key, asciiKey(13), 1},
      {"CR", "\r", false, KeyStatus::key, asciiKey(13), 1},
      {"Backspace", "\x7f", false, KeyStatus::key, asciiKey(8), 1},
      {"Ctrl+Backspace", "\b", false, KeyStatus::key, asciiKey(127), 1},
      {"Ctrl+U", "\x15", false, KeyStatus::key, asciiKey(127), 1},
      {"lone Esc, waiting", "\x1b", false, KeyStatus::incomplete, {}, 0},
      {"lone Esc, no more", "\x1b", true, KeyStatus::key, asciiKey(27), 1},
      {"Esc then letter", "\x1bx", false, KeyStatus::key, asciiKey(27), 1},
      {"Up, normal mode", "\x1b[A", false, KeyStatus::key, extendedKey(72), 3},
      {"Up, application mode", "\x1bOA", false, KeyStatus::key, extendedKey(72), 3},
      {"Left", "\x1b[D", false, KeyStatus::key, extendedKey(75), 3},
      {"Home CSI H", "\x1b[H", false, KeyStatus::key, extendedKey(71), 3},
      {"End SS3 F", "\x1bOF", false, KeyStatus::key, extendedKey(79), 3},
      {"Home VT", "\x1b[1~", false, KeyStatus::key, extendedKey(71), 4},
      {"End VT", "\x1b[4~", false, KeyStatus::key, extendedKey(79), 4},
      {"Ins", "\x1b[2~", false, KeyStatus::key, extendedKey(82), 4},
      {"Del", "\x1b[3~", false, KeyStatus::key, extendedKey(83), 4},
      {"PgUp", "\x1b[5~", false, KeyStatus::key, extendedKey(73), 4},
      {"PgDn, more typed", "\x1b[6~x", false, KeyStatus::key, extendedKey(81), 4},
      {"F1 SS3", "\x1bOP", false, KeyStatus::key, extendedKey(59), 3},
      {"F4 SS3", "\x1bOS", false, KeyStatus::key, extendedKey(62), 3},
      {"F1 VT", "\x1b[11~", false, KeyStatus::key, extendedKey(59), 5},
      {"F5", "\x1b[15~", false, KeyStatus::key, extendedKey(63), 5},
      {"F6", "\x1b[17~", false, KeyStatus::key, extendedKey(64), 5},
      {"F10", "\x1b[21~", false, KeyStatus::key, extendedKey(68), 5},
      {"F1 Linux console", "\x1b[[A", false, KeyStatus::key, extendedKey(59), 4},
      {"F5 Linux console", "\x1b[[E", false, KeyStatus::key, extendedKey(63), 4},
      {"Ctrl+Right is not used", "\x1b[1;5C", false, KeyStatus::invalid, {}, 6},
      {"unknown tilde key", "\x1b[99~", false, KeyStatus::invalid, {}, 5},
      {"CSI cut off, waiting", "\x1b[1", false, KeyStatus::incomplete, {}, 0},
      {"CSI cut off, no more", "\x1b[1", true, KeyStatus::invalid, {}, 3},
      {"CSI broken by a control", "\x1b[1\r", false, KeyStatus::invalid, {}, 3},
      {"e acute in UTF-8", "\xc3\xa9", false, KeyStatus::invalid, {}, 2},
      {"UTF-8 cut off, waiting", "\xe2\x82", false, KeyStatus::incomplete, {}, 0},
      {"UTF-8 cut off, no more", "\xe2\x82", true, KeyStatus::invalid, {}, 2},
  };
  for (const BytesCase& c : cases) {
    DecodedKey decoded = decodeKeyBytes(c.bytes, kDelBackspace, c.final);
    EXPECT_EQ(decoded.status, c.status) << c.name;
    EXPECT_EQ(decoded.length, c.length) << c.name;
    if (c.status == KeyStatus::key) {
      EXPECT_EQ(decoded.key, c.key) << c.name;
    }
  }
}

// Under ^H the byte 8 gives code 8 and 127 gives 127, the reverse of the Backspace rows in the
// table above.
TEST(DecodeKeyBytes, BackspaceFollowsTheTerminalsEraseCharacter) {
  EXPECT_EQ(decodeKeyBytes("\b", kCtrlHBackspace, false).key, asciiKey(8));
  EXPECT_EQ(decodeKeyBytes("\x7f", kCtrlHBackspace, false).key, asciiKey(127));
}

}  // namespace
}  // namespace platform
