// Fixed texts of a screen (labels, hints, status lines) as tables of items.
#pragma once

#include <span>
#include <string>

namespace fiximp {

// One piece of fixed text, drawn with the normal attribute.
struct TextItem {
  std::string text;  // code page 437
  int row = 0;
  int column = 0;    // of the first character
};

// Writes every item with writeNormal, in order; clears nothing.
void drawTextTable(std::span<const TextItem> items);

}  // namespace fiximp
