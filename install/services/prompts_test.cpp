// Hints, error messages, the Y/N question, the exit confirmation, the menu
// answer field and the one fatal exit, on the display in memory.
#include <gtest/gtest.h>

#include "install/services/attributes.h"
#include "install/services/break_checking.h"
#include "install/services/installer_exit.h"
#include "install/services/keyboard.h"
#include "install/services/prompts.h"
#include "install/services/screen_buffer.h"
#include "install/services/screen_session.h"
#include "install/services/status_line.h"
#include "install/services/testing/memory_display.h"
#include "platform/files/dos_file.h"
#include "platform/files/dos_path.h"
#include "platform/testing/drive_sandbox.h"

namespace install {
namespace {

using testing::InstallerEnded;
using testing::MemoryDisplay;
namespace keys = platform::keys;

// Runs `body`, which must end the installer, and returns its status.
template <typename Body>
int endStatusOf(Body body) {
  try {
    body();
  } catch (const InstallerEnded& ended) {
    return ended.status;
  }
  // Reached only when `body` returned normally; the test is marked failed and -1 matches no status
  // expected here.
  ADD_FAILURE() << "the installer did not end";
  return -1;
}

// Enter on the blank and Enter on X must both leave the loop running; the typed y is then shown
// and accepted as Y.
TEST(YesNo, OnlyEnterOnYOrNEndsTheQuestion) {
  MemoryDisplay display;
  display.pushKeys({keys::enter});  // blank answer: nothing
  display.typeText("x");
  display.pushKeys({keys::enter});  // X: nothing
  display.typeText("y");
  display.pushKeys({keys::enter});
  EXPECT_EQ(askYesNo("Replace the file ", 24), 1);
  EXPECT_EQ(display.rowAt(24), "Replace the file ? [Y/N] Y");
  EXPECT_EQ(display.attributeAt(1, 24), 0x71);
  // An empty queue shows that the question did not end early on one of the refused Enters.
  EXPECT_EQ(display.keysLeft(), 0u);

  // A later letter replaces the earlier one before Enter, so Y followed by n gives 0.
  display.typeText("Yn");
  display.pushKeys({keys::enter});
  EXPECT_EQ(askYesNo("Again ", 24), 0);
}

// Esc opens the exit question, n and the first Enter answer it, and the second Enter ends the wait
// itself.
TEST(YesNo, EscAnsweredNoGoesOnWaitingWithTheHintBack) {
  MemoryDisplay display;
  showHint(2);
  display.pushKeys({keys::escape});
  display.typeText("n");
  display.pushKeys({keys::enter, keys::enter});
  waitForKey(2);
  // The question was written on this same row, so finding the hint text here proves that
  // answerEscape drew it again.
  EXPECT_EQ(display.rowAt(25), " Press Enter to continue, Esc to exit");
  EXPECT_EQ(display.keysLeft(), 0u);
}

TEST(YesNo, ConfirmExitAsksOnTheStatusLine) {
  MemoryDisplay display;
  display.typeText("y");
  display.pushKeys({keys::enter});
  EXPECT_EQ(confirmExit(), 1);
  EXPECT_EQ(display.rowAt(25), "Do you wish to exit ? [Y/N] Y");
  // The question's 20 characters and the 8 of the suffix come first, which puts the answer at
  // column 29.
  EXPECT_EQ(display.characterAt(29, 25), 'Y');
}

TEST(WaitForKey, OtherKeysBeepInModeTwoAndAreIgnoredInModeThree) {
  MemoryDisplay display;
  display.typeText("a");
  display.pushKeys({keys::f2, keys::enter});
  waitForKey(2);
  // One beep for the letter and one for F2; the Enter that ends the wait is silent.
  EXPECT_EQ(display.bellCount(), 2);
  display.pushKeys({keys::escape, keys::f2, keys::enter});
  waitForKey(3);
  // The count stays at 2: mode 3 passes over Esc and F2 without a sound, and Esc starts no exit
  // question.
  EXPECT_EQ(display.bellCount(), 2);
}

TEST(StatusLine, AnErrorStaysUntilTheNextKeyWhichStillCounts) {
  MemoryDisplay display;
  showHint(3);
  EXPECT_FALSE(showError(" Invalid drive name "));
  // The message is 20 characters long, so from column 60 it ends at column 79.
  EXPECT_EQ(display.textAt(60, 25, 20), " Invalid drive name ");
  EXPECT_EQ(display.attributeAt(60, 25), 0x74);
  display.typeText("q");
  // The key that clears the error is also handed to the caller, so the user need not press it
  // twice.
  EXPECT_EQ(readKey(), 'q');
  EXPECT_EQ(display.rowAt(25), " Press Enter to continue");
  // Checks the colour as well as the text: the cell goes from the error's 0x74 back to 0x71.
  EXPECT_EQ(display.attributeAt(60, 25), 0x71);
  EXPECT_FALSE(errorShown());
}

// The hint is drawn on row 25, so the cursor would be left there if showHint did not put it back.
TEST(StatusLine, HintsLeaveTheCursorWhereItWas) {
  MemoryDisplay display;
  moveTo(10, 12);
  showHint(1);
  EXPECT_EQ(display.rowAt(25), " Press Esc to exit");
  EXPECT_EQ(display.cursorColumn(), 10);
  EXPECT_EQ(display.cursorRow(), 12);
}

TEST(ChoiceField, OutOfRangeKeysShowTheRangeAndKeepTheAnswer) {
  MemoryDisplay display;
  display.pushKeys({keys::enter});  // blank: the range message
  display.typeText("3");
  display.typeText("9");  // refused, 3 stays
  // Without escapeAsksToExit the Esc is ignored, so Enter still returns the 3 typed before the
  // refused 9.
  display.pushKeys({keys::escape, keys::enter});
  EXPECT_EQ(readChoice(Question::InstallationType, 5), '3');
  EXPECT_EQ(display.characterAt(4, 22), '3');
  EXPECT_EQ(display.attributeAt(4, 22), 0x70);

  // With 7 as the highest choice, 9 is refused while the field is still blank, and 7 itself is
  // accepted because the limit is inclusive.
  display.typeText("9");
  display.typeText("7");
  display.pushKeys({keys::enter});
  EXPECT_EQ(readChoice(Question::OptionalPackage, 7), '7');
  EXPECT_FALSE(checkChoice('8', 7));
  // The 36 characters start at column 44 and so end at column 79, like the shorter error message
  // above.
  EXPECT_EQ(display.textAt(44, 25, 36), "Please enter a value between 1 and 7");
  // 0 is a digit but lies just below the range, as 8 lay just above it for seven choices.
  EXPECT_FALSE(checkChoice('0', 5));
  EXPECT_EQ(display.textAt(44, 25, 36), "Please enter a value between 1 and 5");
}

TEST(AbortInstallation, ShowsBothMessagesPutsEverythingBackAndEndsWithOne) {
  platform::testing::DriveSandbox drives;
  drives.makeDirectory("c/START");
  drives.makeDirectory("c/ELSE");
  drives.makeFile("c/UNZIP.EXE", "staged");
  drives.useDrives(("C=" + drives.path("c")).c_str());
  // START has to be current when recordStartDirectory runs; the later move to ELSE makes the
  // return to it visible.
  ASSERT_TRUE(platform::changeDirectory("C:\\START"));
  MemoryDisplay display;
  recordStartDirectory();
  EXPECT_EQ(startDirectory(), "C:\\START");
  ASSERT_TRUE(platform::changeDirectory("C:\\ELSE"));
  setUnpackerPath("C:\\UNZIP.EXE");
  // The task name becomes the start of the "canceled" line on row 3.
  setTaskName("Hard Disk installation");
  saveAndDisableBreakChecking();

  EXPECT_EQ(endStatusOf([] { abortInstallation("Cannot open file C:\\X "); }), 1);
  EXPECT_EQ(display.rowAt(2), " Cannot open file C:\\X");
  EXPECT_EQ(display.rowAt(3), "  Hard Disk installation canceled");
  EXPECT_EQ(display.attributeAt(2, 3), 0x4F);
  EXPECT_EQ(display.rowAt(1), "");
  // Drive number 2 is C here, and its current directory is START again instead of ELSE.
  EXPECT_EQ(platform::currentDirectory(2), "\\START");
  // The file given to setUnpackerPath is deleted on the way out, so the staged UNZIP.EXE must be
  // gone.
  EXPECT_FALSE(platform::fileExists("C:\\UNZIP.EXE"));
  EXPECT_TRUE(breakCheckingOn());
  EXPECT_TRUE(display.cursor().shown);
  EXPECT_FALSE(display.fullScreen());
  // The transcript keeps the trailing blank of each message, which the comparisons by row above do
  // not show.
  EXPECT_EQ(display.transcript(), " Cannot open file C:\\X \n  Hard Disk installation canceled \n");
}

TEST(AbortInstallation, EmptyMessageAndMonochromeRecolouring) {
  MemoryDisplay display;
  initScreen();
  monoDisplay = true;
  EXPECT_EQ(endStatusOf([] { abortInstallation(""); }), 1);
  // An empty message leaves row 2 blank, but the "canceled" line still goes to row 3.
  EXPECT_EQ(display.rowAt(2), "");
  EXPECT_EQ(display.rowAt(3), "  Install canceled");
  // Samples both edges of the row and a column inside the text: all have 0x07, where the colour
  // case has 0x4F.
  for (int column : {1, 3, 80}) EXPECT_EQ(display.attributeAt(column, 3), 0x07) << column;
  // The empty message adds no line of its own to the transcript.
  EXPECT_EQ(display.transcript(), "  Install canceled \n");
}

}  // namespace
}  // namespace install
