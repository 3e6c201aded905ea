// A horizontal menu on the two top rows: the labels on row 0, the
// highlighted one in reverse video, its description on row 1.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "fiximp/screen/screen.h"

namespace fiximp {

inline constexpr int kMenuRow = 0;
inline constexpr int kMenuDescriptionRow = 1;

// The answer to a character key that chooses no item.
inline constexpr std::string_view kInvalidMenuChoice = "Invalid menu choice";

struct MenuItem {
  int column = 0;           // of the label on row 0
  std::string label;        // its first letter chooses the item
  std::string description;  // shown on row 1 while the item is highlighted
};

// Writes every label with the normal attribute on row 0; clears nothing.
void drawMenu(std::span<const MenuItem> items);

// Moves the highlight from item `current` to item `wanted`, which wraps
// (wanted >= count gives 0, wanted < 0 gives count - 1): the old label goes
// back to normal, the new one to reverse video, row 1 is cleared and gets the
// new description at column 0. A `current` outside the items (-1: nothing
// highlighted yet) has no label to put back. Returns the new index; -1 for an
// empty menu, which draws nothing.
int selectMenuItem(std::span<const MenuItem> items, int current, int wanted);

// The index of the first item whose label begins with the key's character
// (a lowercase letter counts as its uppercase), or -1; always -1 for an
// extended key.
int findMenuItemByKey(std::span<const MenuItem> items, Key key);

}  // namespace fiximp
