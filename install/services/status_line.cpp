/*
 * Writes hints and errors straight to the bottom row and remembers whether an error stands there.
 * Error output leaves the attribute and cursor as it found them, so it can interrupt other output.
 */
#include "install/services/status_line.h"

#include "install/services/attributes.h"
#include "install/services/direct_output.h"
#include "install/services/display.h"
#include "install/services/screen_buffer.h"

namespace install {
namespace {

constexpr int kStatusRow = 25;
constexpr int kErrorAreaColumn = 38;

bool errorOnLine = false;
std::string errorText;

std::string_view hintText(HintKind kind) {
  switch (kind) {
    case HintKind::EscToExit: return " Press Esc to exit ";
    case HintKind::EnterOrEsc: return " Press Enter to continue, Esc to exit ";
    case HintKind::EnterToContinue: return " Press Enter to continue ";
  }
  // Reached when showHint(int) gets a number outside 1 to 3; the row is then only cleared.
  return "";
}

// Runs `write` and puts the direct-output attribute and the cursor back.
template <typename Write>
void keepingAttributeAndCursor(Write write) {
  unsigned char attribute = textAttribute();
  int column = cursorColumn(), row = cursorRow();
  write();
  setTextColor(attribute);
  placeCursor(column, row);
}

}  // namespace

void showHint(HintKind kind) {
  saveCursor();
  setTextColor(kStatus);
  moveTo(1, kStatusRow);
  clearToEndOfLine();
  writeDirect(hintText(kind));
  restoreCursor();
}

bool showError(std::string_view text) {
  keepingAttributeAndCursor([text] {
    setTextColor(kErrorText);
    // A text of 20 characters starts at column 60 and ends at 79.
    moveTo(80 - static_cast<int>(text.size()), kStatusRow);
    writeDirect(text);
  });
  errorOnLine = true;
  errorText = text;
  return false;
}

bool errorShown() { return errorOnLine; }

// removeShownError leaves errorText filled, so the flag decides.
std::string shownError() { return errorOnLine ? errorText : ""; }

void removeShownError() {
  if (!errorOnLine) return;
  keepingAttributeAndCursor([] {
    setTextColor(kStatus);
    // The longest hint's words end at column 37, so they survive the clearing.
    moveTo(kErrorAreaColumn, kStatusRow);
    clearToEndOfLine();
  });
  errorOnLine = false;
}

}  // namespace install
