/*
 * Draws a table of fixed texts in order, held in one ScreenBatch throughout.
 */
#include "fiximp/screen/text_table.h"

#include "fiximp/screen/screen.h"

namespace fiximp {

void drawTextTable(std::span<const TextItem> items) {
  ScreenBatch batch;
  for (const TextItem& item : items) writeNormal(item.row, item.column, item.text);
}

}  // namespace fiximp
