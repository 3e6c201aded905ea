/*
 * Draws a one-row menu and moves its highlight without keeping any state: the caller holds the
 * index that selectMenuItem returns and passes it back as `current`. drawMenu has to put up the
 * labels first, since selectMenuItem rewrites just the old and the new one. findMenuItemByKey
 * turns a typed letter into an index for `wanted`.
 */
#include "fiximp/screen/menu.h"

#include "platform/text/ascii.h"

namespace fiximp {
namespace {

bool isItem(std::span<const MenuItem> items, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < items.size();
}

}  // namespace

void drawMenu(std::span<const MenuItem> items) {
  ScreenBatch batch;
  for (const MenuItem& item : items) writeNormal(kMenuRow, item.column, item.label);
}

int selectMenuItem(std::span<const MenuItem> items, int current, int wanted) {
  const int count = static_cast<int>(items.size());
  if (count == 0) return -1;
  if (wanted >= count) wanted = 0;
  if (wanted < 0) wanted = count - 1;
  ScreenBatch batch;
  // The old label is written before the new one, so when both are the same item it ends up
  // highlighted.
  if (isItem(items, current)) writeNormal(kMenuRow, items[current].column, items[current].label);
  const MenuItem& chosen = items[wanted];
  writeReverse(kMenuRow, chosen.column, chosen.label);
  clearRow(kMenuDescriptionRow);
  writeNormal(kMenuDescriptionRow, 0, chosen.description);
  return wanted;
}

// Callers must test for -1 before passing the result on: selectMenuItem would wrap it to the last
// item. Labels are compared as they are, so one that begins with a lowercase letter is never
// found.
int findMenuItemByKey(std::span<const MenuItem> items, Key key) {
  // Codes above 0xFF would lose their high bits in the cast to char: 0x141 would pass for 'A'.
  if (!key.ascii || key.code <= 0 || key.code > 0xFF) return -1;
  const char wanted = platform::asciiUpper(static_cast<char>(key.code));
  for (std::size_t i = 0; i < items.size(); ++i)
    if (!items[i].label.empty() && items[i].label.front() == wanted) return static_cast<int>(i);
  return -1;
}

}  // namespace fiximp
