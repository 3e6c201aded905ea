// The primary menu and its prompts on the screen in memory: keys from a
// script, the rows read back. A script that runs out stops the menu where
// it waits for its next key, so a test reads the screen at that moment.
#include "fiximp/shell/primary_menu.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fiximp/screen/testing/memory_screen.h"
#include "fiximp/shell/testing/menu_script.h"
#include "fiximp/spec/import_spec.h"
#include "fiximp/spec/spec_file_format.h"
#include "fiximp/spec/testing/printer_sandbox.h"
#include "fiximp/spec/testing/spec_examples.h"

namespace fiximp {
namespace {

using testing::cursorAt;
using testing::kRule;
using testing::letter;
using testing::message;
using testing::Script;

// The first hint fills columns 0 to 35 and blanks run up to column 54, where the second begins.
// The arrows are written here as Unicode characters, while the menu's own table holds code page
// 437 bytes.
const std::string kHints = "Use ◄- and -► to highlight selection                  Press ◄┘ to make selection";
const std::string kStatus = "Fixed Length Import - Specification Editor                             F1 = Help";
const std::string kLabels = "Create  Modify  Print  Import  Length  Exit";

// The menu screen with row 1 (the description) and the banner rows given.
std::vector<std::string> menuScreen(const std::string& description, const std::string& bottom = kStatus) {
  // Rows not set below stay empty strings, which is how the screen reads back a blank row.
  // Comparing the whole vector therefore also proves that nothing was left behind, such as the
  // banner or an old prompt.
  std::vector<std::string> rows(25);
  rows[0] = kLabels;
  rows[1] = description;
  rows[2] = rows[23] = kRule;
  rows[22] = kHints;
  rows[24] = bottom;
  return rows;
}

// A prompt replaces just the two top rows, so the rest is taken from the menu screen and the
// instruction goes where the description was.
std::vector<std::string> promptScreen(const std::string& row0, const std::string& row1,
                                      const std::string& bottom = kStatus) {
  std::vector<std::string> rows = menuScreen(row1, bottom);
  rows[0] = row0;
  return rows;
}

// Every test runs in a scratch directory (drive C:) with a printer file and
// a fixed clock; the run-wide specification starts empty.
class PrimaryMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    // The specification is a global that outlives a test, so values left by an earlier test must
    // be dropped here.
    importSpec = ImportSpec{};
    ImportSpec sales = testing::tableSource("SALES", "Create", "SALES.TXT", "10");
    sales.fieldSpecs.push_back(testing::fieldSpec("Name", "A10", "1", "10"));
    std::vector<uint8_t> bytes = encodeSpecFile(sales);
    printer_.box().makeFile("SALES.SPC", std::string(bytes.begin(), bytes.end()));
    // SALES.SPC is already written at this point, so changing the bytes in place affects BAD.SPC
    // alone. The file keeps its length, but its count of two no longer agrees with the one field
    // spec it holds.
    bytes[8 + 4] = '2';  // CN claims two field specs
    printer_.box().makeFile("BAD.SPC", std::string(bytes.begin(), bytes.end()));
    printer_.box().makeFile("DATA.TXT", "AB\r\nABCD\r\n");
  }

  // Runs the menu on a fresh screen with the scripted keys; true if it
  // ended by Exit, false if it stopped waiting for one more key.
  bool run(const Script& script) { return testing::runMenuScript(screen_, script); }
  // The pointer is null until the first run, so a test must call run before it reads the screen.
  MemoryScreen& screen() { return *screen_; }

  // The seconds matter: 12:59:31 is past the half minute, and the printout's header is expected to
  // show it rounded up to 1:00 PM.
  testing::PrinterSandbox printer_{platform::LocalTime{1990, 3, 5, 12, 59, 31, 0}};
  std::unique_ptr<MemoryScreen> screen_;
};

TEST_F(PrimaryMenu, StartsWithTheBannerUnderTheMenu) {
  // With an empty script the menu stops at its first wait for a key, while the banner is still up.
  EXPECT_FALSE(run({}));
  std::vector<std::string> rows = menuScreen("Create new specification file");
  rows[11] = std::string(34, ' ') + "Release 3.0";
  rows[12] = std::string(21, ' ') + "Fixed Length Import for Tangrim Tables";
  rows[13] = std::string(21, ' ') + "Choose a selection from the menu above";
  EXPECT_EQ(screen().screenText(), rows);
  // One letter stands for each column, with R for a highlighted one and trailing plain columns
  // left off. Six of them cover the word Create.
  EXPECT_EQ(screen().attributeRow(0), "RRRRRR");
  EXPECT_EQ(screen().attributeRow(1), "");
  EXPECT_EQ(screen().attributeRow(2), "");
  EXPECT_EQ(screen().character(2, 0), 205);
  EXPECT_FALSE(isCursorShown());
}

TEST_F(PrimaryMenu, TheKeyThatEndsTheBannerIsTheFirstKey) {
  // A single key both removes the banner and opens the prompt. If the banner swallowed it, the
  // menu would still be showing; the full comparison also finds rows 11 to 13 blank again.
  EXPECT_FALSE(run({letter('c')}));
  EXPECT_EQ(screen().screenText(), promptScreen("Spec File Name:", "Enter specification file name to create"));
  // The field is highlighted over its full width of 32 although it is empty, and begins after the
  // 15-character label and one blank.
  EXPECT_EQ(screen().attributeRow(0), std::string(16, '.') + std::string(32, 'R'));
  cursorAt(0, 16);
  EXPECT_TRUE(isCursorShown());
}

// The expected attributes follow from the label columns. Left from Create wraps to Exit, whose
// four letters start at column 39; a second Left reaches Length at column 31.
TEST_F(PrimaryMenu, ArrowsMoveTheHighlightAndWrap) {
  const struct {
    Script keys;
    std::string attributes;
    std::string description;
  } cases[] = {
      {{keys::left}, std::string(39, '.') + "RRRR", "Leave the specification editor"},
      {{keys::left, keys::right}, "RRRRRR", "Create new specification file"},
      {{keys::right, keys::right}, std::string(16, '.') + "RRRRR", "Print specification file contents"},
      {{keys::left, keys::left}, std::string(31, '.') + "RRRRRR", "Verify import record length"},
  };
  // Each case runs the menu anew from Create, so the cases do not build on one another.
  for (const auto& c : cases) {
    EXPECT_FALSE(run(c.keys));
    EXPECT_EQ(screen().attributeRow(0), c.attributes) << c.description;
    EXPECT_EQ(screen().screenText(), menuScreen(c.description)) << c.description;
  }
}

// Letters, digits and Esc that select nothing get one text, while function keys, unused arrows and
// unknown keys get the other.
TEST_F(PrimaryMenu, KeysWithoutMeaningShowAMessageUntilTheNextKey) {
  const struct {
    Key key;
    std::string text;
  } cases[] = {
      {letter('x'), "Invalid menu choice"},
      {letter('7'), "Invalid menu choice"},
      {keys::escape, "Invalid menu choice"},
      {keys::f2, "Key not valid here"},
      {keys::up, "Key not valid here"},
      {kInvalidKey, "Key not valid here"},  // Ctrl+Left, Alt+X, a letter outside ASCII
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(run({c.key}));
    EXPECT_EQ(screen().screenText(), menuScreen("Create new specification file", message(c.text))) << c.text;
    // The message sits at the right edge and just its own text is highlighted: the 19 characters
    // of "Invalid menu choice" leave 61 plain columns before them.
    EXPECT_EQ(screen().attributeRow(24), std::string(80 - c.text.size(), '.') + std::string(c.text.size(), 'R'));
    EXPECT_FALSE(run({c.key, keys::right}));  // clears the message and still moves
    EXPECT_EQ(screen().screenText(), menuScreen("Modify existing specification file")) << c.text;
  }
}

TEST_F(PrimaryMenu, ExitEndsWithAClearedScreenAndTheCursorOnTheBottomRow) {
  // Exit is reached in two ways, by its letter and by wrapping left from Create and pressing
  // Enter. Here run must return true, because the menu ends by itself instead of running out of
  // keys.
  for (const Script& script : {Script{letter('e')}, Script{keys::left, keys::enter}}) {
    EXPECT_TRUE(run(script));
    EXPECT_EQ(screen().screenText(), std::vector<std::string>(25));
    cursorAt(24, 0);
    EXPECT_TRUE(isCursorShown());
    EXPECT_FALSE(screen().fullScreen());
  }
}

// Create's prompt is covered by the banner test above. The capital P shows that a selection letter
// works in either case.
TEST_F(PrimaryMenu, PromptsOfEverySelection) {
  const struct {
    char letter;
    std::string label, instruction;
    int column;
  } cases[] = {
      {'m', "Spec File Name:", "Enter specification file name to modify", 16},
      {'P', "Spec File Name:", "Enter specification file name to print", 16},
      {'i', "Spec File Name:", "Enter specification file name to import", 16},
      {'l', "Import File Name:", "Enter file name for record length verification", 18},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(run(Script{letter(c.letter)} << "ab"));
    EXPECT_EQ(screen().screenText(), promptScreen(c.label + " ab", c.instruction)) << c.letter;
    // Typing two characters leaves the highlight at 32 columns, so it marks the room for the name
    // and not its length.
    EXPECT_EQ(screen().attributeRow(0), std::string(static_cast<size_t>(c.column), '.') + std::string(32, 'R'));
    // The cursor stands right after the typed text, for example at column 20 for Length, whose
    // field starts at 18.
    cursorAt(0, c.column + 2);
  }
}

// The cases depend on the files made in SetUp: SALES.SPC has to exist for Create to refuse it, and
// BAD.SPC has to exist to get past the check for a missing file.
TEST_F(PrimaryMenu, RefusedNamesStayInThePromptWithTheirMessage) {
  const struct {
    char letter;
    std::string name, text;
  } cases[] = {
      {'c', "AB CD", "AB CD is an illegal file name"},
      {'c', "SALES.SPC", "File SALES.SPC already exists"},
      {'m', "A*.SPC", "A*.SPC is an illegal file name"},
      {'m', "NONE.SPC", "File NONE.SPC does not exist"},
      {'m', "BAD.SPC", "File BAD.SPC contains invalid data"},
      {'p', "NONE.SPC", "File NONE.SPC does not exist"},
      {'p', "BAD.SPC", "File BAD.SPC contains invalid data"},
      {'i', "ABCDEFGHI.SPC", "ABCDEFGHI.SPC is an illegal file name"},
      {'i', "BAD.SPC", "File BAD.SPC contains invalid data"},
      {'l', "DATA/X", "File DATA/X does not exist"},  // a host path: no DOS rule
      {'l', "NONE.TXT", "File NONE.TXT does not exist"},
  };
  for (const auto& c : cases) {
    // Length has the longer label, so its field starts two columns further right.
    const size_t column = c.letter == 'l' ? 18 : 16;
    EXPECT_FALSE(run(Script{letter(c.letter)} << c.name << keys::enter));
    EXPECT_EQ(screen().rowText(0).substr(column), c.name) << c.text;
    EXPECT_EQ(screen().rowText(24), message(c.text));
    // The refused name stays in the field with the cursor at its end, ready to be corrected.
    cursorAt(0, static_cast<int>(column + c.name.size()));
    // The user corrects the name: the message goes, the typing goes on.
    EXPECT_FALSE(run(Script{letter(c.letter)} << c.name << keys::enter << keys::backspace));
    EXPECT_EQ(screen().rowText(24), kStatus) << c.text;
    // Backspace has to do both jobs in one press: bring the status line back and take off the last
    // character.
    EXPECT_EQ(screen().rowText(0).substr(column), c.name.substr(0, c.name.size() - 1)) << c.text;
  }
}

TEST_F(PrimaryMenu, ABlankNameBeepsAndIsOfferedByTheNextPrompt) {
  // A name that begins with a blank counts as blank even though a letter follows. It is answered
  // by the bell, and the cursor stays after the two typed characters, at 16 + 2.
  EXPECT_FALSE(run(Script{letter('m')} << " X" << keys::enter));
  EXPECT_EQ(screen().bellCount(), 1);
  EXPECT_EQ(screen().rowText(0), "Spec File Name:  X");
  cursorAt(0, 18);
  // The refused text is kept when Esc leaves the prompt, and Print's prompt then offers it
  // although it was typed under Modify.
  EXPECT_FALSE(run(Script{letter('m')} << " X" << keys::enter << keys::escape << letter('p')));
  EXPECT_EQ(screen().rowText(0), "Spec File Name:  X");
  EXPECT_EQ(screen().rowText(1), "Enter specification file name to print");
  // Enter without any typing is refused with one beep as well, and the prompt remains open.
  EXPECT_FALSE(run({letter('m'), keys::enter}));
  EXPECT_EQ(screen().bellCount(), 1);
  EXPECT_EQ(screen().rowText(1), "Enter specification file name to modify");
}

TEST_F(PrimaryMenu, EscLeavesThePromptWithCreateHighlighted) {
  // Print is reached with the arrows so that the highlight has really left Create; a letter would
  // not show that Esc moves it back.
  const Script toPrintAndBack = Script{keys::right, keys::right, keys::enter} << "X" << keys::escape;
  EXPECT_FALSE(run(toPrintAndBack));
  EXPECT_EQ(screen().screenText(), menuScreen("Create new specification file"));
  EXPECT_EQ(screen().attributeRow(0), "RRRRRR");
  EXPECT_FALSE(isCursorShown());
  EXPECT_FALSE(run(Script(toPrintAndBack) << keys::enter));  // Enter now runs Create
  EXPECT_EQ(screen().rowText(0), "Spec File Name:");
}

// Left moves the highlight in the menu but is refused inside a prompt. Backspace is a valid key
// there, so at the start of the field it gets a message of its own. None of these keys may move
// the cursor or change the field.
TEST_F(PrimaryMenu, PromptKeysThatAreNotTyping) {
  const struct {
    Key key;
    std::string text;
  } cases[] = {
      {keys::f2, "Key not valid here"},
      {keys::left, "Key not valid here"},
      {{true, 9}, "Key not valid here"},
      {kInvalidKey, "Key not valid here"},
      {keys::backspace, "Cannot move outside of field"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(run({letter('c'), c.key}));
    EXPECT_EQ(screen().rowText(24), message(c.text));
    EXPECT_EQ(screen().rowText(0), "Spec File Name:");
    cursorAt(0, 16);
  }
}

TEST_F(PrimaryMenu, CreateHandsOverToTheEditorAndModifyOffersTheName) {
  // Set before the run to show which values survive: Create replaces the field specs but leaves
  // the table name alone.
  importSpec.tableName.assign("KEPT");
  const Script create = Script{letter('c')} << "NEW.SPC" << keys::enter;
  EXPECT_FALSE(run(create));
  EXPECT_EQ(specFileName.view(), "NEW.SPC");
  // The script runs out inside the editor, so this sees the specification as the editor received
  // it, with one empty field spec to start from.
  ASSERT_EQ(importSpec.fieldSpecs.size(), 1u);
  EXPECT_TRUE(importSpec.fieldSpecs[0].isEmpty());
  EXPECT_EQ(importSpec.tableName.view(), "KEPT") << "Create keeps the table-level values";
  EXPECT_FALSE(run(Script(create) << keys::f10 << letter('c') << letter('m')));  // Cancel, then Modify
  EXPECT_TRUE(importSpec.fieldSpecs.empty()) << "the editor's field specs are freed";
  // Cancelling frees the field specs but keeps the file name, which the Modify prompt then offers.
  EXPECT_EQ(screen().screenText(), promptScreen("Spec File Name: NEW.SPC", "Enter specification file name to modify"));
}

TEST_F(PrimaryMenu, PrintComesBackToTheMenuAndSaysWhereThePrintoutWent) {
  EXPECT_FALSE(run(Script{letter('p')} << "SALES.SPC" << keys::enter));
  std::string report = "Printout written to " + printer_.printerPath();
  // The scratch directory's path can make the report wider than the screen. The end is kept
  // because it holds the file name: of 90 characters the first 13 go, and three dots plus the last
  // 77 make 80.
  if (report.size() > 80) report = "..." + report.substr(report.size() - 77);
  EXPECT_EQ(screen().screenText(), menuScreen("Create new specification file", message(report)));
  // A find at position 0 with rfind tests that the printout starts with this header.
  EXPECT_EQ(printer_.printed().rfind("Spec File: SALES.SPC     <3/05/90 @ 1:00 PM>     PAGE   1\r\n", 0), 0u)
      << printer_.printed();
  // The field set up in SALES.SPC has to appear at the start of a line, so the report contains the
  // specification and not just a header.
  EXPECT_NE(printer_.printed().find("\r\nName "), std::string::npos);
}

TEST_F(PrimaryMenu, LengthComesBackToTheMenuWithTheNameEmptied) {
  // The name, then a key for the pause after the scan.
  const Script length = Script{letter('l')} << "DATA.TXT" << keys::enter << keys::escape;
  EXPECT_FALSE(run(length));
  EXPECT_EQ(screen().screenText(), menuScreen("Create new specification file"));
  EXPECT_EQ(specFileName.view(), "");
  // Runs on to Modify to show that the emptied name also leaves its prompt without an offer.
  EXPECT_FALSE(run(Script(length) << letter('m')));
  EXPECT_EQ(screen().rowText(0), "Spec File Name:");
}

}  // namespace
}  // namespace fiximp
