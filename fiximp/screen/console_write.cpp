// The console stream: text written at the cursor, as the PC's teletype
// output does it.
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "fiximp/screen/screen.h"
#include "fiximp/screen/screen_state.h"

namespace fiximp {
namespace screen_detail {
namespace {

constexpr int kTabWidth = 8;

// Down one row; past the bottom row the screen scrolls up, and the new row
// takes the attribute of the cell the cursor is on, as the PC's does.
void lineFeed(ScreenState& s) {
  if (s.row < kBottomRow) {
    ++s.row;
    return;
  }
  s.cells.scrollUp(s.cells.at(s.row, s.column).attribute);
}

void advance(ScreenState& s) {
  if (++s.column < kScreenColumns) return;
  s.column = 0;
  lineFeed(s);
}

void writeCharacter(ScreenState& s, unsigned char c) {
  switch (c) {
    case '\n':  // the console writes a line end as CR LF
      s.column = 0;
      lineFeed(s);
      return;
    case '\r':
      s.column = 0;
      return;
    case '\b':
      if (s.column > 0) --s.column;
      return;
    case '\a':
      return;  // a sound, not a cell
    case '\t':
      do {
        s.cells.put(s.row, s.column, kBlank, std::nullopt, 1);
        advance(s);
      } while (s.column % kTabWidth != 0);
      return;
    default:
      s.cells.put(s.row, s.column, c, std::nullopt, 1);
      advance(s);
  }
}

}  // namespace

void writeConsoleCells(std::string_view text) {
  ScreenState& s = state();
  for (char c : text) writeCharacter(s, static_cast<unsigned char>(c));
}

}  // namespace screen_detail

void consoleWrite(std::string_view text) {
  screen_detail::writeConsoleCells(text);
  screen_detail::backend().consoleOutput(text);
  screen_detail::presentNow();
}

int flushConsoleOutput() { return screen_detail::backend().flushConsoleOutput(); }

void consolePrintf(const char* format, ...) {
  char small[256];
  va_list arguments;
  va_start(arguments, format);
  va_list again;
  va_copy(again, arguments);
  int length = std::vsnprintf(small, sizeof small, format, arguments);
  va_end(arguments);
  if (length < 0) {
    va_end(again);
    return;
  }
  if (static_cast<std::size_t>(length) < sizeof small) {
    va_end(again);
    consoleWrite(std::string_view(small, static_cast<std::size_t>(length)));
    return;
  }
  std::vector<char> large(static_cast<std::size_t>(length) + 1);
  std::vsnprintf(large.data(), large.size(), format, again);
  va_end(again);
  consoleWrite(std::string_view(large.data(), static_cast<std::size_t>(length)));
}

}  // namespace fiximp
