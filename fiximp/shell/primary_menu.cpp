/*
 * Drives the interactive mode as one loop that hands each key to the editor, an open file-name
 * prompt or the menu, whichever is current. A menu choice opens a prompt, and Enter there stores
 * the name in specFileName and lets performSelection decide whether to stay, return to the menu or
 * start the editor. MenuState carries that position from key to key, while specFileName and
 * importSpec are shared with the selections themselves.
 */
#include "fiximp/shell/primary_menu.h"

#include <string>

#include "fiximp/screen/message_line.h"
#include "fiximp/screen/screen.h"
#include "fiximp/shell/help_screens.h"
#include "fiximp/shell/menu_selections.h"
#include "fiximp/shell/primary_menu_screen.h"
#include "fiximp/shell/screen_mode.h"
#include "fiximp/shell/spec_editor.h"
#include "fiximp/spec/import_spec.h"

namespace fiximp {
namespace {

struct MenuState {
  ScreenMode mode = ScreenMode::Menu;  // while the editor is not active
  int highlighted = 0;                 // index of the highlighted selection
  Selection prompt = Selection::Create;  // whose prompt is open (FileName)
  bool editorActive = false;
  bool exitChosen = false;
};

ScreenMode currentMode(const MenuState& state) {
  return state.editorActive ? editorScreenMode() : state.mode;
}

// The whole menu screen again, Create highlighted.
void backToMenu(MenuState& state) {
  drawPrimaryMenuScreen();
  state.mode = ScreenMode::Menu;
  state.highlighted = 0;
}

void runSelection(MenuState& state, Selection selection) {
  if (selection == Selection::Exit) {
    state.exitChosen = true;
    return;
  }
  state.mode = ScreenMode::FileName;
  state.prompt = selection;
  openPrompt(selection, selection == Selection::Create ? "" : specFileName.view());
}

void menuKey(MenuState& state, Key key) {
  const auto items = primaryMenuItems();
  if (key == keys::enter) {
    // The highlighted index is cast straight to a Selection, so the enum must keep the order of
    // primaryMenuItems().
    runSelection(state, static_cast<Selection>(state.highlighted));
  } else if (key == keys::left || key == keys::right) {
    // Left on Create passes -1 and Right on Exit passes one past the end; the stored result is
    // wrapped, so Left on Create lands on Exit.
    state.highlighted = selectMenuItem(items, state.highlighted, state.highlighted + (key == keys::left ? -1 : 1));
  } else if (!key.ascii) {
    // Tested before the letters, so that Alt with x is not looked up as a menu choice.
    showMessage(kKeyNotValidHere);
  } else if (const int chosen = findMenuItemByKey(items, key); chosen < 0) {
    showMessage(kInvalidMenuChoice);
  } else {
    state.highlighted = selectMenuItem(items, state.highlighted, chosen);
    runSelection(state, static_cast<Selection>(chosen));
  }
}

// Enter at a prompt: the name goes into specFileName, even when it is
// refused, so that the next prompt starts with it.
void submitPrompt(MenuState& state) {
  const FieldLayout field = promptField(state.prompt);
  const std::string name = readFieldText(field);
  specFileName.assign(name);
  // An empty name or a leading blank gets a beep and no message; the mode stays FileName, so the
  // prompt remains open.
  if (name.empty() || name.front() == ' ') {
    beep();
    enterField(field);
    return;
  }
  const SelectionOutcome outcome = performSelection(state.prompt);
  switch (outcome.end) {
    case SelectionEnd::StayInPrompt:
      showMessage(outcome.message);
      enterField(field);
      return;
    case SelectionEnd::BackToMenu:
      // The redraw comes first, since the report has to stand on the finished menu screen.
      backToMenu(state);
      if (!outcome.message.empty()) showMessage(outcome.message);
      return;
    case SelectionEnd::InEditor:
      state.editorActive = true;
      return;
  }
}

void promptKey(MenuState& state, Key key) {
  if (key == keys::enter) {
    submitPrompt(state);
  } else if (key == keys::escape) {
    closePrompt();
    state.mode = ScreenMode::Menu;
    state.highlighted = 0;
  } else if (!editFieldKey(key)) {
    showMessage(kKeyNotValidHere);
  }
}

void leaveEditor(MenuState& state) {
  importSpec.fieldSpecs.clear();
  installMenuStatusLine();
  state.editorActive = false;
  backToMenu(state);
}

void handleKey(MenuState& state, Key key) {
  // F1 is taken before the modes are told apart, so help opens from the menu, a prompt and the
  // editor alike.
  if (key == keys::f1) {
    showHelp(currentMode(state));
  } else if (state.editorActive) {
    if (editorKey(key) == EditorStep::Leave) leaveEditor(state);
  } else if (state.mode == ScreenMode::FileName) {
    promptKey(state, key);
  } else {
    menuKey(state, key);
  }
}

}  // namespace

void runPrimaryMenu() {
  initScreen();
  specFileName.assign("");
  installMenuStatusLine();
  MenuState state;
  backToMenu(state);
  drawBanner();
  // The key that ends the banner is the loop's first key.
  awaitKey();
  bool bannerShown = true;
  while (!state.exitChosen) {
    const Key key = readKey();
    // Created after readKey, so no batch is open while the loop waits for a key.
    ScreenBatch batch;  // one key, one update of the terminal
    if (bannerShown) eraseBanner();
    bannerShown = false;
    // A message lasts until the next key; clearing it before handleKey keeps one that this key
    // brings up.
    if (isMessageShown()) clearMessage();
    handleKey(state, key);
  }
  clearScreen();
  setCursor(kBottomRow, 0);
  showCursor();
  endScreen();
}

}  // namespace fiximp
