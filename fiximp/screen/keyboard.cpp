// Keys, the pause and the bell.
#include "fiximp/screen/screen.h"
#include "fiximp/screen/screen_state.h"

namespace fiximp {
namespace {

using screen_detail::backend;

// The end of input counts as Esc, the key that leaves wherever the program
// is, so that nothing waits for ever on input that cannot come.
constexpr Key kEndOfInputKey = keys::escape;

}  // namespace

Key readKey() {
  screen_detail::presentNow();
  const KeyEvent event = backend().nextKey();
  if (event.kind == KeyEvent::pressed) return event.key;
  if (event.kind == KeyEvent::invalid) return kInvalidKey;
  return kEndOfInputKey;
}

bool keyAvailable() {
  screen_detail::presentNow();
  return backend().keyWaiting();
}

void awaitKey() {
  screen_detail::presentNow();
  backend().awaitKey();
}

void waitForKey(std::string_view text) {
  if (!text.empty()) {
    consoleWrite(text);
    consoleWrite("\n");
  }
  consoleWrite("Press any key to continue....");
  screen_detail::presentNow();
  backend().nextKey();  // any key, even one the program has no code for, or the end of input
  consoleWrite("\n");
}

void beep() { consoleWrite("\a"); }

}  // namespace fiximp
