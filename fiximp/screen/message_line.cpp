/*
 * Switches the bottom row between a message and the status line, using one shared state for the
 * status items and the message flag. showMessage overwrites the row and clearMessage rebuilds it
 * from the stored items. New items given to setStatusLine therefore appear at the next
 * clearMessage.
 */
#include "fiximp/screen/message_line.h"

#include <vector>

#include "fiximp/screen/screen.h"

namespace fiximp {
namespace {

struct MessageState {
  bool shown = false;
  std::vector<TextItem> statusLine;
};

MessageState& messageState() {
  static MessageState state;
  return state;
}

}  // namespace

void showMessage(std::string_view text) {
  ScreenBatch batch;
  // Cut before the start column is computed, which would otherwise be negative for a long text. 28
  // characters start in column 80 - 28 = 52.
  text = text.substr(0, kScreenColumns);
  clearRow(kMessageRow);
  writeReverse(kMessageRow, kScreenColumns - static_cast<int>(text.size()), text);
  messageState().shown = true;
}

void clearMessage() {
  ScreenBatch batch;
  clearRow(kMessageRow);
  drawTextTable(messageState().statusLine);
  messageState().shown = false;
}

bool isMessageShown() { return messageState().shown; }

void setStatusLine(std::span<const TextItem> items) {
  messageState().statusLine.assign(items.begin(), items.end());
}

}  // namespace fiximp
