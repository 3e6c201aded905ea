// What the primary menu's selections do with the name typed at their
// prompt: the checks in order, each with its message, and then the editor,
// the listing, the import or the record-length check.
#pragma once

#include <string>

#include "fiximp/shell/primary_menu_screen.h"

namespace fiximp {

enum class SelectionEnd {
  StayInPrompt,  // a check failed: the message says why
  BackToMenu,    // the selection ran; the message, if any, reports on it
  InEditor,      // Create or Modify started the editor
};

struct SelectionOutcome {
  SelectionEnd end = SelectionEnd::BackToMenu;
  std::string message;  // for the message line after the end; may be empty
};

// Performs `selection` (Create to Length) on the name in specFileName.
SelectionOutcome performSelection(Selection selection);

}  // namespace fiximp
