// The primary menu of the real fiximp in a pseudo-terminal: keys typed as a
// user types them, the pane read back, and the terminal checked after the
// program has ended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fiximp/shell/testing/fiximp_in_terminal.h"
#include "fiximp/spec/testing/spec_examples.h"

namespace fiximp {
namespace {

using testing::encodedSpec;
using testing::expectListing;
using testing::fieldSpec;
using testing::tableSource;

// Name fills columns 1 to 10 and Amount 11 to 15, which together make the record length of 15.
ImportSpec salesSpec() {
  ImportSpec spec = tableSource("SALES", "Overwrite", "SALES.TXT", "15");
  spec.fieldSpecs = {fieldSpec("Name", "A10", "1", "10"), fieldSpec("Amount", "N", "11", "5")};
  return spec;
}

// Blanks pad the names to 10 characters so that the amounts begin in column 11. 1.5 is accepted,
// while 1.2.3 is not a number and gives the one exception of this source.
const char* kSource = "Good      1.5\r\nBad       1.2.3\r\n";
// The record number is right-aligned in six places: five blanks before 2 here, four before 15 in
// the test with 25 records.
const char* kReport = "Exception - Record:     2 - Field: Amount\r\nValue: 1.2.3\r\n";

class MenuEndToEnd : public testing::FiximpInTerminal {
 protected:
  // Both files are written before the program starts, so every test can name SALES.SPC at a
  // prompt; a test that needs other source lines overwrites SALES.TXT before it types the import.
  void SetUp() override {
    dir_.write("SALES.SPC", encodedSpec(salesSpec()));
    dir_.write("SALES.TXT", kSource);
    startFiximp();
  }
};

TEST_F(MenuEndToEnd, BannerThenTheFirstKeyStartsItsSelection) {
  // These rows are read while the banner is still up, because no key has been typed yet.
  EXPECT_EQ(row(0), "Create  Modify  Print  Import  Length  Exit");
  EXPECT_EQ(reverseText(0), "Create");
  EXPECT_EQ(row(22), "Use ◄- and -► to highlight selection                  Press ◄┘ to make selection");
  EXPECT_EQ(row(24), "Fixed Length Import - Specification Editor                             F1 = Help");
  // One key does two things here: it ends the banner and, as the loop's first key, opens the
  // Create prompt.
  ASSERT_TRUE(type({"c"}, "Enter specification file name to create")) << session_->screenText();
  EXPECT_EQ(row(0), "Spec File Name:");
  EXPECT_EQ(row(11), "") << "the banner is gone";
  // The label takes 15 columns and a blank follows, so typing begins at column 16, counted from 0.
  EXPECT_EQ(cursor(), "0,16");
  // A check's message, and the prompt stays with the name.
  ASSERT_TRUE(type({"SALES.SPC", "Enter"}, "File SALES.SPC already exists")) << session_->screenText();
  EXPECT_EQ(row(0), "Spec File Name: SALES.SPC");
  // Nine characters were typed, so the cursor stands at 16 + 9 = 25, ready to go on editing the
  // refused name.
  EXPECT_EQ(cursor(), "0,25");
  // The awaited text describes Create, which shows that Escape put the highlight back on the first
  // selection.
  ASSERT_TRUE(type({"Escape"}, "Create new specification file")) << session_->screenText();
  exitAndExpectTerminalGivenBack();
}

TEST_F(MenuEndToEnd, ArrowsWrapAndUnknownLettersAreRefused) {
  // Left from the first selection wraps to the last one, and the Right below wraps back again.
  ASSERT_TRUE(type({"Left"}, "Leave the specification editor")) << session_->screenText();
  EXPECT_EQ(reverseText(0), "Exit");
  ASSERT_TRUE(type({"Right"}, "Create new specification file")) << session_->screenText();
  EXPECT_EQ(reverseText(0), "Create");
  ASSERT_TRUE(type({"Right", "Right", "Right"}, "Import source file into Tangrim table"));
  EXPECT_EQ(reverseText(0), "Import");
  ASSERT_TRUE(type({"x"}, "Invalid menu choice")) << session_->screenText();
  // 61 blanks and the 19 characters of the message fill the 80 columns, so the message is
  // right-aligned and nothing of the status line is left in front of it.
  EXPECT_EQ(row(24), std::string(61, ' ') + "Invalid menu choice");
  EXPECT_EQ(reverseText(24), "Invalid menu choice");
  // The refused x must not have moved the highlight: one step left of Import is Print. The same
  // key also takes the message away, so the status line is back in the next check.
  ASSERT_TRUE(type({"Left"}, "Print specification file contents")) << session_->screenText();
  EXPECT_EQ(row(24), "Fixed Length Import - Specification Editor                             F1 = Help");
  exitAndExpectTerminalGivenBack();
}

TEST_F(MenuEndToEnd, HelpInTheMenuAndAtThePrompt) {
  // Help from the menu begins with the page on keys and goes on to the selections; help from a
  // prompt, further down, opens on the selections page at once.
  ASSERT_TRUE(type({"F1"}, "Keyboard Control Keys")) << session_->screenText();
  EXPECT_EQ(row(24), "Press any key to continue....");
  ASSERT_TRUE(type({"Enter"}, "Primary Menu Selections")) << session_->screenText();
  ASSERT_TRUE(type({"Enter"}, "Create new specification file")) << session_->screenText();
  EXPECT_EQ(row(0), "Create  Modify  Print  Import  Length  Exit");
  EXPECT_EQ(reverseText(0), "Create");

  ASSERT_TRUE(type({"m", "AB"}, "Spec File Name: AB")) << session_->screenText();
  ASSERT_TRUE(type({"F1"}, "Primary Menu Selections")) << session_->screenText();
  EXPECT_NE(row(2), " Keyboard Control Keys");
  ASSERT_TRUE(type({"Enter"}, "Enter specification file name to modify")) << session_->screenText();
  EXPECT_EQ(row(0), "Spec File Name: AB");
  // Help must give the prompt back as it was: AB is still in the field and the cursor stands
  // behind it, at 16 + 2 = 18.
  EXPECT_EQ(cursor(), "0,18");
  // tmux reports 1 here when the cursor is visible, so a cursor left hidden by the help screen
  // would fail the test.
  EXPECT_EQ(session_->paneFormat("#{cursor_flag}"), "1");
  ASSERT_TRUE(type({"C", "Escape"}, "Create new specification file")) << session_->screenText();
  exitAndExpectTerminalGivenBack();
}

TEST_F(MenuEndToEnd, PrintGoesToThePrinterFileAndComesBack) {
  // The report is awaited together with the redrawn menu, since a print that ran ends in
  // BackToMenu with its message shown afterwards.
  ASSERT_TRUE(type({"p", "SALES.SPC", "Enter"}, "Printout written to PRN.OUT")) << session_->screenText();
  EXPECT_EQ(row(0), "Create  Modify  Print  Import  Length  Exit");
  const std::string printed = dir_.read("PRN.OUT");
  // The header's date and time are the clock's; everything after them is fixed.
  const std::string rest =
      "\r\n\r\n\r\n"
      " Table Name: SALES                          Action: Overwrite\r\n"
      "Source Name: SALES.TXT               Record Length: 15\r\n\r\n\r\n"
      "Field Name                     Field Type      Start Pos      Length\r\n\r\n"
      "Name                              A10                1           10\r\n"
      "Amount                            N                 11            5\r\n"
      "\f";
  expectListing(printed, "SALES.SPC", rest);
  exitAndExpectTerminalGivenBack();
}

TEST_F(MenuEndToEnd, ImportAsksAboutExceptionsAndComesBack) {
  // N: the exception is shown on the screen.
  ASSERT_TRUE(type({"i", "SALES.SPC", "Enter"}, "Do you wish to print exceptions?")) << session_->screenText();
  ASSERT_TRUE(type({"n", "Enter"}, "Press any key to continue....")) << session_->screenText();
  EXPECT_TRUE(session_->waitFor("Exception - Record:     2 - Field: Amount")) << session_->screenText();
  // The bad record counts as imported too: the exception concerns its Amount field and does not
  // drop the record.
  EXPECT_TRUE(session_->waitFor("2 Records Imported")) << session_->screenText();
  ASSERT_TRUE(type({"Enter"}, "Create new specification file")) << session_->screenText();
  EXPECT_EQ(row(0), "Create  Modify  Print  Import  Length  Exit");
  EXPECT_EQ(row(24), "Fixed Length Import - Specification Editor                             F1 = Help");
  // With N the exceptions stay on the screen, so nothing may have reached the printer file.
  EXPECT_EQ(dir_.read("PRN.OUT"), "");

  // Y: the exception goes to the printer, the prompt offers the name again.
  ASSERT_TRUE(type({"i"}, "Spec File Name: SALES.SPC")) << session_->screenText();
  ASSERT_TRUE(type({"Enter"}, "Do you wish to print exceptions?")) << session_->screenText();
  ASSERT_TRUE(type({"y", "Enter"}, "Press any key to continue....")) << session_->screenText();
  EXPECT_EQ(session_->screenText().find("Exception - Record"), std::string::npos) << session_->screenText();
  ASSERT_TRUE(type({"Enter"}, "Create new specification file")) << session_->screenText();
  // An exact comparison: the printer file holds the one exception and none of the progress or
  // summary lines.
  EXPECT_EQ(dir_.read("PRN.OUT"), kReport);
  EXPECT_TRUE(dir_.exists("SALES.db"));
  exitAndExpectTerminalGivenBack();
}

// The import screen as a capture shows it: the progress counter of every
// tenth record stays at the start of the bottom row, and each exception
// report begins on a line of its own, never behind the counter.
TEST_F(MenuEndToEnd, ImportScreenPutsEachExceptionOnALineOfItsOwn) {
  std::string source;
  // The bad records are placed around the counter's steps: 2 comes before the first ten, 15
  // between ten and twenty, and 23 after the last step that 25 records reach.
  for (int record = 1; record <= 25; ++record)
    source += record == 2 || record == 15 || record == 23 ? "Bad       1.2.3\r\n" : "Good      1.5\r\n";
  dir_.write("SALES.TXT", source);
  ASSERT_TRUE(type({"i", "SALES.SPC", "Enter"}, "Do you wish to print exceptions?")) << session_->screenText();
  ASSERT_TRUE(type({"n", "Enter"}, "Press any key to continue....")) << session_->screenText();
  // The output ends at the bottom of the screen, so the unused rows above it are dropped before
  // comparing.
  std::vector<std::string> rows = session_->screen();
  while (!rows.empty() && rows.front().empty()) rows.erase(rows.begin());
  // The question appears once, at record 2; the answer N then holds for records 15 and 23. The
  // last counter line says 20, as the remaining five records do not complete another ten.
  const std::vector<std::string> expected = {
      "Importing Source File SALES.TXT to Table SALES",
      "Action = Overwrite",
      "0 records processed",
      "Data exception detected during import",
      "Exceptions will be displayed on the screen",
      "  or written to the printer",
      "Do you wish to print exceptions? N",
      "Exception - Record:     2 - Field: Amount",
      "Value: 1.2.3",
      "10 records processed",
      "Exception - Record:    15 - Field: Amount",
      "Value: 1.2.3",
      "20 records processed",
      "Exception - Record:    23 - Field: Amount",
      "Value: 1.2.3",
      "",
      "Import Complete",
      "   25 Records Imported",
      "    3 Errors Detected",
      "",
      "Press any key to continue....",
  };
  EXPECT_EQ(rows, expected) << session_->screenText();
  ASSERT_TRUE(type({"Enter"}, "Create new specification file")) << session_->screenText();
  exitAndExpectTerminalGivenBack();
}

// Keys the PC keyboard has not got say so wherever the program waits, as
// any key without a meaning there: Ctrl and Shift with the cursor and
// function keys, Alt with a letter (not "Invalid menu choice" for the
// letter), and characters outside ASCII.
TEST_F(MenuEndToEnd, KeysTheKeyboardHasNotGotAreNotValidHere) {
  const std::string status = "Fixed Length Import - Specification Editor";
  // 62 blanks and the 18 characters of the message make up the full row of 80.
  const std::string notValid = std::string(62, ' ') + "Key not valid here";
  // Some of these would act if their modifier were lost: C-Right would move the highlight and S-F1
  // would open help. The check of row 0 below catches the first.
  for (std::string_view key : {"C-Right", "C-Home", "S-F1", "M-x", "C-Up"}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(type({key}, "Key not valid here")) << session_->screenText();
    EXPECT_EQ(row(24), notValid);
    EXPECT_EQ(reverseText(0), "Create") << "nothing chosen";
    // Right and then Left clear the message and bring the highlight back to Create, so each round
    // starts alike and cannot pass on the message of the round before.
    ASSERT_TRUE(type({"Right"}, status)) << session_->screenText();
    ASSERT_TRUE(type({"Left"}, "Create new specification file")) << session_->screenText();
  }
  // Two bytes that form a single character in UTF-8; they are sent raw, not as a key name.
  session_->sendBytes("\xc3\xa9");  // é
  ASSERT_TRUE(session_->waitFor("Key not valid here")) << session_->screenText();
  ASSERT_TRUE(type({"c"}, "Enter specification file name to create")) << session_->screenText();
  for (std::string_view key : {"C-Home", "M-x"}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(type({key}, "Key not valid here")) << session_->screenText();
    EXPECT_EQ(row(0), "Spec File Name:") << "nothing typed";
    // Backspace is refused at the start of the field, which proves that the key before it typed
    // nothing. Its own message also replaces the old one before the next round.
    ASSERT_TRUE(type({"BSpace"}, "Cannot move outside of field")) << session_->screenText();
  }
  // No NEW.SPC exists in the directory, so Create passes its checks and starts the editor, where
  // the same kinds of keys are tried again.
  ASSERT_TRUE(type({"NEW.SPC", "Enter"}, "Creating NEW.SPC")) << session_->screenText();
  ASSERT_TRUE(type({"S-F1"}, "Key not valid here")) << session_->screenText();
  session_->sendBytes("\xc3\xa9");
  // F10 opens the editor's own menu, the next place where an unknown key has to be refused.
  ASSERT_TRUE(type({"F10"}, "Save current specification to disk")) << session_->screenText();
  ASSERT_TRUE(type({"C-Left"}, "Key not valid here")) << session_->screenText();
  ASSERT_TRUE(type({"c"}, "Create new specification file")) << session_->screenText();  // Cancel
  exitAndExpectTerminalGivenBack();
}

// Length on the examples of the record-length check: the scan's report on
// the screen, then the menu again.
TEST_F(MenuEndToEnd, LengthReportsTheRecordsAndTheLongestLine) {
  // OPEN.TXT counts 2 records because its last line has no line end. In TAB.TXT the tab moves on
  // to column 8 after abc, and de makes the length 10. LINUX.TXT shows that LF alone ends a line,
  // and an empty file gives zero for both numbers.
  const struct {
    const char* name;
    std::string bytes;
    const char* report;
  } cases[] = {
      {"THREE.TXT", "AB\r\nABCD\r\nA\r\n", "3 Records scanned - Record Length: 4"},
      {"OPEN.TXT", "AB\r\nABCD\r\nA", "2 Records scanned - Record Length: 4"},
      {"TAB.TXT", "abc\tde\r\n", "1 Records scanned - Record Length: 10"},
      {"LINUX.TXT", "AB\nABCD\nA\n", "3 Records scanned - Record Length: 4"},
      {"EMPTY.TXT", "", "0 Records scanned - Record Length: 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.write(c.name, c.bytes);
    // The Length selection empties specFileName when it has run, so each round types its name into
    // an empty prompt and not behind the previous one.
    ASSERT_TRUE(type({"l", c.name, "Enter"}, c.report)) << session_->screenText();
    EXPECT_NE(session_->screenText().find(std::string("Scanning file ") + c.name), std::string::npos)
        << session_->screenText();
    ASSERT_TRUE(session_->waitFor("Press any key to continue....")) << session_->screenText();
    // Waiting for the menu matters before the next round, whose l is a menu choice and would
    // otherwise be taken as the key that ends the report.
    ASSERT_TRUE(type({"Enter"}, "Create new specification file")) << session_->screenText();
    EXPECT_EQ(row(0), "Create  Modify  Print  Import  Length  Exit");
  }
  exitAndExpectTerminalGivenBack();
}

}  // namespace
}  // namespace fiximp
