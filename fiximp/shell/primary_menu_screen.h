// The primary menu's screen: its six selections on the top rows, the hints,
// rules and status line, the start-up banner, and the file-name prompt that
// every selection but Exit opens on rows 0 and 1.
#pragma once

#include <span>

#include "fiximp/screen/input_field.h"
#include "fiximp/screen/menu.h"

namespace fiximp {

// The selections in menu order; the value is the item's index.
enum class Selection : int { Create, Modify, Print, Import, Length, Exit };
inline constexpr int kSelectionCount = 6;

std::span<const MenuItem> primaryMenuItems();

// The field of the selection's prompt (Create to Length).
FieldLayout promptField(Selection selection);

// Installs the status line of the primary menu (drawn again by every clearMessage).
void installMenuStatusLine();

// Hides the cursor, clears the screen and draws the hints, status line,
// rules and labels, with Create highlighted.
void drawPrimaryMenuScreen();

// The banner beneath the menu until the first key, and its removal.
void drawBanner();
void eraseBanner();

// Clears the top rows and opens the selection's prompt: label, instruction
// and the field showing `initialText`, entered.
void openPrompt(Selection selection, std::string_view initialText);

// Leaves a prompt: the cursor hidden, the top rows cleared, the labels
// drawn again with Create highlighted.
void closePrompt();

}  // namespace fiximp
