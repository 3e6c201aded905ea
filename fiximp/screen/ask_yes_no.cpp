// The yes/no question on the console stream.
#include <optional>
#include <string>

#include "fiximp/screen/screen.h"
#include "fiximp/screen/screen_state.h"
#include "platform/text/ascii.h"

namespace fiximp {
namespace {

using screen_detail::backend;
using screen_detail::ScreenState;
using screen_detail::state;

// The console's buffered line input has room for 3 characters and the CR.
constexpr std::size_t kAnswerLimit = 3;

void echo(std::string_view text) {
  screen_detail::writeConsoleCells(text);
  screen_detail::backend().consoleOutput(text);
  screen_detail::present();
}

void eraseLast(std::string& line) {
  line.pop_back();
  ScreenState& s = state();
  if (s.column > 0) --s.column;
  s.cells.put(s.row, s.column, kBlank, std::nullopt, 1);
  screen_detail::present();
}

// Line input from keys, echoed into the cells: printable keys up to the
// limit (one more beeps), Backspace takes the last back, Esc all of them,
// Enter ends. nullopt when the input ended before Enter with nothing typed.
std::optional<std::string> readEchoedLine() {
  std::string line;
  for (;;) {
    screen_detail::presentNow();
    KeyEvent event = backend().nextKey();
    if (event.kind == KeyEvent::endOfInput) return line.empty() ? std::nullopt : std::optional(line);
    if (event.kind != KeyEvent::pressed || !event.key.ascii) continue;
    int code = event.key.code;
    if (code == keys::enter.code) return line;
    if (code == keys::backspace.code) {
      if (!line.empty()) eraseLast(line);
    } else if (code == keys::escape.code) {
      while (!line.empty()) eraseLast(line);
    } else if (code >= 32 && code <= 126) {
      if (line.size() == kAnswerLimit) {
        beep();
      } else {
        line += static_cast<char>(code);
        echo(line.substr(line.size() - 1));
      }
    }
  }
}

std::optional<std::string> readAnswer() {
  if (backend().readsLines()) return backend().readLine(kAnswerLimit);
  return readEchoedLine();
}

std::string converted(const std::string& line) {
  std::size_t first = line.find_first_not_of(' ');
  std::string answer = first == std::string::npos ? std::string() : line.substr(first);
  for (char& c : answer) c = platform::asciiUpper(c);
  return answer;
}

// The converted answer replaces what was typed. On the standard streams it
// goes into the cells only: the terminal showed what was typed already.
void showAnswer(int row, int column, const std::string& answer) {
  setCursor(row, column);
  blankCells(row, column, kScreenColumns - column);
  if (backend().readsLines()) {
    screen_detail::writeConsoleCells(answer);
    screen_detail::present();
  } else {
    consoleWrite(answer);
  }
}

void endLine() {
  if (!backend().lineEndEchoed()) {
    consoleWrite("\n");
    return;
  }
  screen_detail::writeConsoleCells("\n");
  screen_detail::present();
}

}  // namespace

int askYesNo(std::string_view prompt, int defaultAnswer) {
  consoleWrite(prompt);
  consoleWrite("? ");
  int row = 0, column = 0;
  getCursor(row, column);
  bool hasDefault = defaultAnswer == 0 || defaultAnswer == 1;
  int answer = 0;
  for (;;) {
    std::optional<std::string> line = readAnswer();
    if (!line) {  // the input ended: nobody is there to answer
      answer = hasDefault ? defaultAnswer : 0;
      break;
    }
    if (line->empty() && hasDefault) {
      answer = defaultAnswer;
      break;
    }
    std::string text = converted(*line);
    showAnswer(row, column, text);
    if (!text.empty() && (text[0] == 'Y' || text[0] == 'N')) {
      answer = text[0] == 'Y' ? 1 : 0;
      break;
    }
    setCursor(row, column);
    beep();
  }
  endLine();
  return answer;
}

}  // namespace fiximp
