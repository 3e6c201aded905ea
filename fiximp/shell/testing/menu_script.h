// For tests that drive fiximp's key loop on the screen in memory: a script
// of keys, a run of the primary menu over it on a fresh screen, and the
// rows and cursor read back.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fiximp/screen/screen.h"
#include "fiximp/screen/testing/memory_screen.h"
#include "fiximp/shell/primary_menu.h"

namespace fiximp::testing {

// Keys for a script: single keys, and texts typed one key per character.
struct Script {
  std::vector<Key> keys;
  Script(std::initializer_list<Key> start = {}) : keys(start) {}
  Script& operator<<(Key key) {
    keys.push_back(key);
    return *this;
  }
  Script& operator<<(std::string_view text) {
    for (char c : text) keys.push_back({true, static_cast<unsigned char>(c)});
    return *this;
  }
};

inline Key letter(char c) { return {true, c}; }

// A row of 80 double rules (code page 205).
inline const std::string kRule = [] {
  std::string rule;
  for (int i = 0; i < 80; ++i) rule += "═";
  return rule;
}();

// A message as the bottom row shows it: ending in column 79.
inline std::string message(const std::string& text) {
  return std::string(80 - text.size(), ' ') + text;
}

inline void cursorAt(int row, int column) {
  int r = -1, c = -1;
  getCursor(r, c);
  EXPECT_EQ(r, row);
  EXPECT_EQ(c, column);
}

// Runs the primary menu on a fresh screen (left in `screen`) with the
// scripted keys; true if it ended by Exit, false if it stopped waiting for
// one more key.
inline bool runMenuScript(std::unique_ptr<MemoryScreen>& screen, const Script& script) {
  screen.reset();
  screen = std::make_unique<MemoryScreen>();
  for (Key key : script.keys) screen->pushKey(key);
  try {
    runPrimaryMenu();
    return true;
  } catch (const ScriptedKeysExhausted&) {
    return false;
  }
}

}  // namespace fiximp::testing
