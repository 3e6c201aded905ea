// The bottom row: a status line, replaced by one message until the next key.
//
// The key loop calls clearMessage before it acts on a key that arrives while
// isMessageShown(); so a message stays until the next key, and that key still
// does its work.
#pragma once

#include <span>
#include <string_view>

#include "fiximp/screen/text_table.h"

namespace fiximp {

inline constexpr int kMessageRow = 24;

// The answer to a key that the current screen has no use for.
inline constexpr std::string_view kKeyNotValidHere = "Key not valid here";

// Clears the bottom row and writes `text` in reverse video so that it ends
// in column 79; a text longer than the row shows its first 80 characters.
void showMessage(std::string_view text);
// Clears the bottom row and draws the status line; no message is shown.
void clearMessage();
bool isMessageShown();
// Installs the text table (a copy of `items`) that clearMessage draws.
// Draws nothing itself.
void setStatusLine(std::span<const TextItem> items);

}  // namespace fiximp
