// The Length selection on the screen in memory.
#include "fiximp/spec/record_length.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fiximp/import/source_reader.h"
#include "fiximp/screen/screen.h"
#include "fiximp/screen/testing/memory_screen.h"
#include "platform/testing/drive_sandbox.h"

namespace fiximp {
namespace {

TEST(VerifyRecordLength, ShowsCountAndLengthThenWaitsForAKey) {
  platform::testing::DriveSandbox sandbox;
  // The three records end with CR LF, LF and CR, so a count of 3 needs each form of line end to
  // work; ABCD gives the length 4.
  sandbox.makeFile("SALES.TXT", "AB\r\nABCD\nA\r");
  MemoryScreen screen;
  writeNormal(3, 10, "the menu behind");
  // The key is queued before the call because verifyRecordLength waits for one before it returns;
  // keysLeft below shows that it was taken.
  screen.pushKey(keys::escape);
  verifyRecordLength("SALES.TXT");

  // Rows left unset are empty, so the comparison also fails if "the menu behind" is still on the
  // screen.
  std::vector<std::string> expected(kScreenRows);
  expected[21] = "Scanning file SALES.TXT";
  expected[22] = "3 Records scanned - Record Length: 4";
  expected[23] = "Press any key to continue....";
  EXPECT_EQ(screen.screenText(), expected);
  EXPECT_EQ(screen.transcript(),
            "Scanning file SALES.TXT\n3 Records scanned - Record Length: 4\n"
            "Press any key to continue....\n");
  EXPECT_EQ(screen.keysLeft(), 0u);
  EXPECT_EQ(sourceReader.buffer, nullptr) << "the source file is closed";
}

TEST(VerifyRecordLength, FileThatCannotBeOpenedEndsTheProgram) {
  platform::testing::DriveSandbox sandbox;
  // EXPECT_EXIT runs the call in a child process, so the exit does not end the test program, and
  // matches the text against what the child wrote to stderr.
  EXPECT_EXIT(verifyRecordLength("NONE.TXT"), ::testing::ExitedWithCode(3),
              "Cannot Open Source File: No such file or directory");
}

}  // namespace
}  // namespace fiximp
