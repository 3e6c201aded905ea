// runImport as the menus call it (not in batch mode), on the screen in
// memory: the one question at the first data exception, and the pause
// after the summary.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fiximp/import/import_driver.h"
#include "fiximp/import/run_flags.h"
#include "fiximp/screen/testing/memory_screen.h"
#include "fiximp/shell/testing/testing_e2e.h"
#include "fiximp/spec/import_spec.h"
#include "platform/files/dos_path.h"

namespace fiximp {
namespace {

using testing::ScratchDir;

// These tests call runImport in the test process and play the user through a MemoryScreen: keys
// are queued before the call, and the transcript is checked after it. The program's settings are
// globals, so SetUp gives them known values for each test. Of the three records here the second
// and third have an Amount that is no number, so the question falls due at record 2 and must not
// return at record 3.
const char* kSource =
    "Good      1.5\r\n"
    "Bad       1.2.3\r\n"
    "Worse     x\r\n";

const char* kReports =
    "Exception - Record:     2 - Field: Amount\r\nValue: 1.2.3\r\n"
    "Exception - Record:     3 - Field: Amount\r\nValue: x\r\n";

const char* kQuestion =
    "\nData exception detected during import\n"
    "Exceptions will be displayed on the screen\n"
    "  or written to the printer\n"
    "Do you wish to print exceptions? ";

// Runs the import in the scratch directory, as drive C:.
class InteractiveImport : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("SALES.TXT", kSource);
    // With a null buffer glibc allocates the string, which TearDown frees after changing back.
    oldDirectory_ = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    unsetenv("DOS_DRIVES");
    setenv("DOS_PRN", (dir_.path() / "PRINTER.OUT").c_str(), 1);
    // Called after the directory and both variables are set, so that the drives are set up from
    // them; TearDown calls it again once they are restored.
    platform::initDrives();
    importSpec = testing::makeSpec("SALES", "Overwrite", "SALES.TXT", "15",
                                   {{"Name", "A10", "1", "10"}, {"Amount", "N", "11", "5"}});
    batchMode = false;
    // A test that answers yes leaves this true, and the next would then start with printing
    // already chosen.
    printExceptions = false;
  }
  void TearDown() override {
    EXPECT_EQ(chdir(oldDirectory_), 0);
    std::free(oldDirectory_);
    unsetenv("DOS_PRN");
    platform::initDrives();
  }
  // What the import wrote on the screen from its first line on.
  std::string importText(const MemoryScreen& screen) {
    const std::string& all = screen.transcript();
    return all.substr(all.find("Importing"));
  }
  ScratchDir dir_;
  char* oldDirectory_ = nullptr;
};

const std::string kHead = "Importing Source File SALES.TXT to Table SALES\nAction = Overwrite\n";
const std::string kSummary =
    "\nImport Complete\n    3 Records Imported\n    2 Errors Detected\n\n"
    "Press any key to continue....\n";

TEST_F(InteractiveImport, AnswerNoReportsOnTheScreen) {
  MemoryScreen screen;
  screen.typeText("n");
  screen.pushKeys({keys::enter, keys::escape});  // the answer, then the closing pause
  const ImportOutcome outcome = runImport(importSpec);
  EXPECT_EQ(outcome.end, ImportEnd::ReadToEnd);
  EXPECT_EQ(outcome.counts.recordsImported, 3);
  EXPECT_EQ(outcome.counts.errorsDetected, 2);
  EXPECT_EQ(screen.keysLeft(), 0u);
  // Reports and summary are searched as one piece, which leaves no room for a second question
  // between them.
  EXPECT_NE(importText(screen).find(kReports + kSummary), std::string::npos) << screen.transcript();
  // The question comes straight after the heading and the counter, which still shows 0 although
  // record 1 is good.
  EXPECT_EQ(importText(screen).find(kQuestion), kHead.size() + std::string("0 records processed").size());
  EXPECT_FALSE(printExceptions);
  EXPECT_FALSE(dir_.exists("PRINTER.OUT"));
}

TEST_F(InteractiveImport, AnswerYesPrintsAfterAskingAgainOnANonsenseAnswer) {
  MemoryScreen screen;
  screen.typeText("x");
  screen.pushKey(keys::enter);
  // The blank before the y must not spoil the answer. The last Enter closes the pause.
  screen.typeText(" y");
  screen.pushKeys({keys::enter, keys::enter});
  runImport(importSpec);
  EXPECT_EQ(screen.keysLeft(), 0u);
  EXPECT_EQ(screen.bellCount(), 1);
  EXPECT_TRUE(printExceptions);
  // The printer also gets the report of record 2, the one that raised the question.
  EXPECT_EQ(dir_.read("PRINTER.OUT"), kReports);
  EXPECT_EQ(importText(screen).find("Exception - Record"), std::string::npos);
  EXPECT_NE(importText(screen).find(kSummary), std::string::npos);
}

}  // namespace
}  // namespace fiximp
