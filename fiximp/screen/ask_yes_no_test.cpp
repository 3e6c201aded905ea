// The yes/no question with keys echoed into the cells (terminal and memory
// backends).
#include <gtest/gtest.h>

#include <vector>

#include "fiximp/screen/screen.h"
#include "fiximp/screen/testing/memory_screen.h"

namespace fiximp {
namespace {

// The cast keeps characters above 127 from turning into negative codes.
Key ascii(char c) { return {true, static_cast<unsigned char>(c)}; }

struct QuestionCase {
  const char* name;
  int defaultAnswer;
  std::vector<std::optional<Key>> keys;  // nullopt: end of input
  int answer;
  std::string row;  // row 0 afterwards
  // Counts the beeps for a character over the limit as well as those for a refused answer.
  int bells;
};

// Only CR is turned into the Enter key; a blank is an ordinary character here.
std::vector<std::optional<Key>> typed(std::string_view text) {
  std::vector<std::optional<Key>> keys;
  for (char c : text) keys.push_back(c == '\r' ? keys::enter : ascii(c));
  return keys;
}

std::vector<std::optional<Key>> operator+(std::vector<std::optional<Key>> a, std::vector<std::optional<Key>> b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(AskYesNo, AnswersFromEchoedKeys) {
  const std::optional<Key> end = std::nullopt;
  // In "fourth character beeps" the d is refused because three characters are already held, and
  // Enter then submits "abc", which starts with neither Y nor N: two beeps before the n is
  // accepted. The prompt ends in a blank, but the expected rows show that rowText leaves trailing
  // blanks out.
  const QuestionCase cases[] = {
      {"empty line gives default 0", 0, typed("\r"), 0, "Continue?", 0},
      {"empty line gives default 1", 1, typed("\r"), 1, "Continue?", 0},
      {"y is yes", 0, typed("y\r"), 1, "Continue? Y", 0},
      {"blanks then y is yes, shown as Y", 0, typed("  y\r"), 1, "Continue? Y", 0},
      {"N is no", 1, typed("N\r"), 0, "Continue? N", 0},
      {"a word is judged by its first letter", 0, typed("yes\r"), 1, "Continue? YES", 0},
      {"other letter beeps and asks again in place", 1, typed("x\ry\r"), 1, "Continue? Y", 1},
      {"fourth character beeps", 0, typed("abcd\rn\r"), 0, "Continue? N", 2},
      {"backspace takes the last back", 0, typed("x") + std::vector{std::optional(keys::backspace)} + typed("y\r"),
       1, "Continue? Y", 0},
      {"Esc takes all back", 0, typed("xx") + std::vector{std::optional(keys::escape)} + typed("y\r"), 1,
       "Continue? Y", 0},
      {"extended keys are ignored", 0, std::vector{std::optional(keys::f1)} + typed("n\r"), 0, "Continue? N", 0},
      {"no default: empty line asks again", 2, typed("\rn\r"), 0, "Continue? N", 1},
      {"end of input gives the default", 1, {end}, 1, "Continue?", 0},
      {"end of input without a default is no", 2, {end}, 0, "Continue?", 0},
  };
  for (const QuestionCase& c : cases) {
    // Each case needs a new screen, since all of them expect the question in row 0 and count bells
    // and keys from nothing.
    MemoryScreen screen;
    for (const std::optional<Key>& key : c.keys) key ? screen.pushKey(*key) : screen.pushEndOfInput();
    EXPECT_EQ(askYesNo("Continue", c.defaultAnswer), c.answer) << c.name;
    EXPECT_EQ(screen.rowText(0), c.row) << c.name;
    EXPECT_EQ(screen.bellCount(), c.bells) << c.name;
    // The question must use up the Enter that ends the answer and read nothing beyond it.
    EXPECT_EQ(screen.keysLeft(), 0u) << c.name;
    int row = 0, column = 0;
    getCursor(row, column);
    // Every way out of the question, the end of input included, passes through the line end, so
    // the cursor stands at the start of the next row.
    EXPECT_EQ(row, 1) << c.name;
    EXPECT_EQ(column, 0) << c.name;
  }
}

// "Go? " fills columns 20 to 23, so the answer starts at column 24. The typed " n" becomes "N"
// there, after columns 24 to 79 were blanked, which also wipes "marks" from column 30.
TEST(AskYesNo, AnswerReplacesWhatWasTypedUpToTheRowEnd) {
  MemoryScreen screen;
  writeReverse(0, 30, "marks");
  setCursor(0, 20);
  screen.typeText(" n\r");
  EXPECT_EQ(askYesNo("Go", 1), 0);
  EXPECT_EQ(screen.rowText(0), std::string(20, ' ') + "Go? N");
  EXPECT_EQ(screen.attribute(0, 30), 0x70);  // blanked, attribute kept
}

}  // namespace
}  // namespace fiximp
