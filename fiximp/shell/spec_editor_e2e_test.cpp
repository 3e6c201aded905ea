// The specification editor of the real fiximp in a pseudo-terminal: keys
// typed as a user types them, the pane and the spec file read back, and the
// terminal checked after the program has ended.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "fiximp/shell/testing/fiximp_in_terminal.h"
#include "fiximp/spec/testing/spec_examples.h"

namespace fiximp {
namespace {

using testing::encodedSpec;
using testing::expectListing;
using testing::fieldSpec;
using testing::tableSource;

// The three fields fill the record without a gap: Name takes columns 1 to 10, Amount 11 to 15 and
// Date 16 to 23, and 16 + 8 - 1 is the record length 23. The keys typed in the Create test and the
// expected printout repeat these values, so they have to change together.
ImportSpec salesSpec() {
  ImportSpec spec = tableSource("SALES", "Create", "SALES.TXT", "23");
  spec.fieldSpecs = {fieldSpec("Name", "A10", "1", "10"), fieldSpec("Amount", "N", "11", "5"),
                     fieldSpec("Date", "D", "16", "8")};
  return spec;
}

class EditorEndToEnd : public testing::FiximpInTerminal {
 protected:
  void SetUp() override {
    // Written before the program starts, so that Modify finds it; the tests that cancel compare
    // the file with the same bytes afterwards.
    dir_.write("SALES.SPC", encodedSpec(salesSpec()));
    startFiximp();
  }

  // F1, then a key per help screen until the editor is back.
  void helpAndBack() {
    ASSERT_TRUE(type({"F1"}, "Press any key to continue")) << session_->screenText();
    // At most 10 help screens, so a prompt that stays up ends the loop instead of hanging the
    // test.
    for (int i = 0; i < 10 && session_->screenText().find("Press any key to continue") != std::string::npos; ++i) {
      const std::string before = session_->screenText();
      session_->sendKeys({"Space"});
      // The program redraws in its own time, so the loop waits up to 200 x 10 ms = 2 s for a
      // change. Without the wait the old prompt would be found again and a surplus Space could be
      // typed into the editor.
      for (int poll = 0; poll < 200 && session_->screenText() == before; ++poll)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
};

TEST_F(EditorEndToEnd, CreateFillSaveAndReadTheFileBack) {
  ASSERT_TRUE(type({"c"}, "Spec File Name:"));
  ASSERT_TRUE(type({"NEW.SPC", "Enter"}, "Creating NEW.SPC")) << session_->screenText();
  // Enter only moves on to the next field; F4 checks the Table/Source pane and, when it passes,
  // puts the cursor in Field Name, where the next keys go.
  session_->sendKeys({"SALES", "Enter", "Create", "Enter", "SALES.TXT", "Enter", "23", "F4"});
  session_->sendKeys({"Name", "Enter", "A10", "Enter", "1", "Enter", "10", "PPage"});
  ASSERT_TRUE(session_->waitFor("Field Spec #   1 of   1"));  // PgUp on the only one
  // Paging past the last field spec checks the current one, then appends an empty one and moves to
  // its first field.
  session_->sendKeys({"NPage"});
  ASSERT_TRUE(session_->waitFor("Adding new field spec")) << session_->screenText();
  session_->sendKeys({"Amount", "Enter", "N", "Enter", "11", "Enter", "5", "NPage"});
  ASSERT_TRUE(session_->waitFor("Field Spec #   3 of   3")) << session_->screenText();
  session_->sendKeys({"Date", "Enter", "D", "Enter", "16", "Enter", "8", "F2"});
  ASSERT_TRUE(session_->waitFor("Create  Modify  Print")) << session_->screenText();
  exitAndExpectTerminalGivenBack();
  EXPECT_EQ(dir_.read("NEW.SPC"), encodedSpec(salesSpec()));
}

TEST_F(EditorEndToEnd, ModifyPagesInsertsDeletesAndHelpRestoresTheScreen) {
  ASSERT_TRUE(type({"m"}, "Spec File Name:"));
  ASSERT_TRUE(type({"SALES.SPC", "Enter"}, "Modifying SALES.SPC")) << session_->screenText();
  const std::string tableScreen = session_->screenText(), tableCursor = cursor();
  helpAndBack();
  EXPECT_EQ(session_->screenText(), tableScreen);
  EXPECT_EQ(cursor(), tableCursor);
  // Page Down shows Amount, 2 of 3. Insert puts the empty field spec in front of it, so the new
  // one is 2 of 4 and Amount becomes the third.
  ASSERT_TRUE(type({"F4", "NPage", "Insert"}, "Inserting new field spec")) << session_->screenText();
  EXPECT_NE(session_->screenText().find("Field Spec #   2 of   4"), std::string::npos);
  // Delete does not check the pane first, so the empty field spec can be removed although paging
  // away from it would be refused.
  ASSERT_TRUE(type({"Delete"}, "Field spec deleted"));
  // End shows Date, 3 of 3. Deleting it leaves index 2 past the end, so the editor steps back to
  // index 1, which is Amount.
  ASSERT_TRUE(type({"End", "Delete"}, "Field Spec #   2 of   2")) << session_->screenText();
  // From the first field spec, Page Up asks for index -1, which wraps to the last one.
  ASSERT_TRUE(type({"Home", "PPage"}, "Field Spec #   2 of   2"));
  EXPECT_NE(row(13).find("Amount"), std::string::npos) << session_->screenText();
  const std::string fieldScreen = session_->screenText(), fieldCursor = cursor();
  helpAndBack();
  EXPECT_EQ(session_->screenText(), fieldScreen);
  EXPECT_EQ(cursor(), fieldCursor);
  ASSERT_TRUE(type({"F10"}, "Save current specification to disk"));
  const std::string menuScreen = session_->screenText();
  helpAndBack();
  EXPECT_EQ(session_->screenText(), menuScreen);
  ASSERT_TRUE(type({"c"}, "Create  Modify  Print")) << session_->screenText();
  exitAndExpectTerminalGivenBack();
  // Date was deleted in importSpec only; nothing reaches the file unless a save succeeds.
  EXPECT_EQ(dir_.read("SALES.SPC"), encodedSpec(salesSpec())) << "Cancel leaves the file as it was";
}


TEST_F(EditorEndToEnd, PrintFromTheMenuListsTheValuesOnTheScreenEvenInvalidOnes) {
  ASSERT_TRUE(type({"m", "SALES.SPC", "Enter"}, "Modifying SALES.SPC")) << session_->screenText();
  // Five backspaces remove the five letters of SALES.
  session_->sendKeys({"BSpace", "BSpace", "BSpace", "BSpace", "BSpace", "BAD.TXT"});
  // Three Enters go from Table Name to Record Length, where 23 gives way to 0. F10 opens the menu
  // without checking the pane, so the value stays as typed.
  session_->sendKeys({"Enter", "Enter", "Enter", "BSpace", "BSpace", "0", "F10"});
  ASSERT_TRUE(type({"p"}, "Printout written to PRN.OUT")) << session_->screenText();
  EXPECT_EQ(row(0), "");
  EXPECT_EQ(row(3).substr(20, 7), "BAD.TXT") << session_->screenText();
  // Closing the menu returns to Record Length on row 9, behind its single digit: column 20 + 1.
  EXPECT_EQ(cursor(), "9,21");
  const std::string printed = dir_.read("PRN.OUT");
  const std::string rest =
      "\r\n\r\n\r\n"
      " Table Name: BAD.TXT                        Action: Create\r\n"
      "Source Name: SALES.TXT               Record Length: 0\r\n\r\n\r\n"
      "Field Name                     Field Type      Start Pos      Length\r\n\r\n"
      "Name                              A10                1           10\r\n"
      "Amount                            N                 11            5\r\n"
      "Date                              D                 16            8\r\n"
      "\f";
  expectListing(printed, "SALES.SPC", rest);
  ASSERT_TRUE(type({"F10", "c"}, "Create  Modify  Print")) << session_->screenText();
  exitAndExpectTerminalGivenBack();
  EXPECT_EQ(dir_.read("SALES.SPC"), encodedSpec(salesSpec()));
}


TEST_F(EditorEndToEnd, ImportFromTheMenuImportsWithoutWritingTheSpecFile) {
  // Each line is 23 characters, cut as the spec says: 10 for Name, 5 for Amount ("  1.5") and 8
  // for Date.
  dir_.write("SALES.TXT", "ABCDEFGHIJ  1.501/02/90\r\nKLMNOPQRST 12.001/03/90\r\n");
  ASSERT_TRUE(type({"m", "SALES.SPC", "Enter"}, "Modifying SALES.SPC")) << session_->screenText();
  ASSERT_TRUE(type({"BSpace", "BSpace", "BSpace", "BSpace", "BSpace", "IMPORTED"}, "IMPORTED"));
  const std::string editing = session_->screenText(), editingCursor = cursor();
  ASSERT_TRUE(type({"F10", "i"}, "Press any key to continue")) << session_->screenText();
  EXPECT_NE(session_->screenText().find("2 Records Imported"), std::string::npos) << session_->screenText();
  EXPECT_NE(session_->screenText().find("0 Errors Detected"), std::string::npos) << session_->screenText();
  session_->sendKeys({"Enter"});
  // Polls for the whole screen, since no single new text tells that the import's screen has been
  // replaced by the editor's.
  for (int poll = 0; poll < 200 && session_->screenText() != editing; ++poll)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(session_->screenText(), editing) << "the editor's screen comes back as it was";
  EXPECT_EQ(cursor(), editingCursor);
  ASSERT_TRUE(type({"F10", "c"}, "Create  Modify  Print")) << session_->screenText();
  exitAndExpectTerminalGivenBack();
  // The import took the table name from the screen, while the spec file still says SALES.
  EXPECT_TRUE(dir_.exists("IMPORTED.db"));
  EXPECT_EQ(dir_.read("SALES.SPC"), encodedSpec(salesSpec()));
}


// PgDn and F2 refuse to keep the empty field spec of a new spec file.
TEST_F(EditorEndToEnd, AnEmptyFieldSpecIsNeitherLeftNorSaved) {
  ASSERT_TRUE(type({"c", "NEW.SPC", "Enter"}, "Creating NEW.SPC")) << session_->screenText();
  session_->sendKeys({"SALES", "Enter", "Create", "Enter", "SALES.TXT", "Enter", "23", "F4"});
  // The check fails before the step is taken, so no second field spec is appended and the count
  // stays at 1.
  ASSERT_TRUE(type({"NPage"}, "Please delete empty field spec")) << session_->screenText();
  EXPECT_EQ(row(11), "Field Spec #   1 of   1");
  EXPECT_EQ(cursor(), "13,20");
  // Puts another message in place of the refusal, so that the next wait for the refusal can't be
  // met by the old text.
  ASSERT_TRUE(type({"Escape"}, "Key not valid here"));
  ASSERT_TRUE(type({"F2"}, "Please delete empty field spec")) << session_->screenText();
  EXPECT_EQ(cursor(), "13,20");
  ASSERT_TRUE(type({"F10", "c"}, "Create  Modify  Print")) << session_->screenText();
  exitAndExpectTerminalGivenBack();
  // Starting a new spec file writes nothing by itself, and the refused F2 stopped at the check,
  // before the write.
  EXPECT_FALSE(dir_.exists("NEW.SPC"));
}

}  // namespace
}  // namespace fiximp
