// Drive letters, directory names and the path questions, with the drives
// mapped to scratch directories.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "install/services/drive_entry.h"
#include "install/services/keyboard.h"
#include "install/services/location.h"
#include "install/services/path_checks.h"
#include "install/services/path_entry.h"
#include "install/services/status_line.h"
#include "install/services/testing/memory_display.h"
#include "platform/files/dos_path.h"
#include "platform/testing/drive_sandbox.h"

namespace install {
namespace {

using testing::InstallerEnded;
using testing::MemoryDisplay;
namespace keys = platform::keys;

// Each row checks the verdict and the message, since the validator shows its own error. Empty
// pieces and a bare drive pass; a piece of more than eight characters, a dot, a blank, * or + does
// not.
TEST(DirectoryNames, PiecesOfEightWithoutDots) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"TGRM35", true},          {"C:\\TGRM35", true},     {"APPS\\TGRM35", true},
      {"\\\\A\\\\B\\", true},    {"", true},               {"C:", true},
      {"TGRM35.NEW", false},     {"VERYLONGNAME", false},  {"12345678", true},
      {"!@#$%^&(", true},        {")-_{}~`'", true},       {"A B", false},
      {"APPS\\BAD*", false},     {"xC:\\OK", false},        {"A+B", false},
  };
  MemoryDisplay display;
  for (const Case& c : cases) {
    // An error left from the row before would otherwise still count as shown when a valid path
    // follows.
    removeShownError();
    EXPECT_EQ(isValidDirectoryPath(c.text), c.valid) << c.text;
    EXPECT_EQ(errorShown(), !c.valid) << c.text;
  }
  // The last row, A+B, is refused, so its message still stands. It ends at column 79: 24
  // characters start at 80 - 24 = 56.
  EXPECT_EQ(display.textAt(56, 25, 24), " Invalid directory name ");
  EXPECT_TRUE(isValidNameComponent("abc"));
  EXPECT_FALSE(isValidNameComponent("ABCDEFGHI"));
}

class DriveEntry : public ::testing::Test {
 protected:
  // B gets no directory, yet it counts among the four logical drives, which makes E the first
  // letter beyond them.
  void SetUp() override {
    drives.makeDirectory("a");
    drives.makeDirectory("c");
    drives.makeDirectory("d");
    drives.useDrives(("A=" + drives.path("a") + ",C=" + drives.path("c") + ",D=" + drives.path("d")).c_str());
  }
  std::string hostPath(const std::string& relative) const { return drives.path(relative); }

  platform::testing::DriveSandbox drives;
};

TEST_F(DriveEntry, DefaultDrivesFromTheCurrentDrive) {
  struct Case {
    int current;
    bool forSource;
    char picked;
  };
  // Drives count from 0. Current drive 2 is C: as a source it becomes A, as a destination it stays
  // C. Current drive 0 is A, which a destination turns into C.
  const Case cases[] = {{0, true, 'A'}, {2, true, 'A'}, {3, true, 'A'}, {0, false, 'C'}, {2, false, 'C'}, {3, false, 'D'}};
  for (const Case& c : cases) {
    ASSERT_TRUE(platform::setCurrentDrive(c.current));
    EXPECT_EQ(pickDefaultDrive(c.forSource), c.picked) << c.current << " " << c.forSource;
  }
}

TEST_F(DriveEntry, CheckDriveRefusesMissingDrivesAndFloppyDestinations) {
  MemoryDisplay display;
  EXPECT_TRUE(checkDrive('A', true));
  EXPECT_TRUE(checkDrive('B', true));  // within the four logical drives
  EXPECT_FALSE(checkDrive('B', false));
  EXPECT_EQ(display.textAt(60, 25, 20), " Invalid drive name ");
  EXPECT_FALSE(checkDrive('E', true));
  EXPECT_EQ(display.textAt(42, 25, 38), " Drive does not exist, please reenter ");
  EXPECT_TRUE(checkDrive('D', false));
  EXPECT_FALSE(isDriveLetter('1'));
}

TEST_F(DriveEntry, AskDriveOffersThePickedLetterTwiceThenTheLastAnswer) {
  MemoryDisplay display;
  platform::setCurrentDrive(2);
  pickDefaultDrive(false);
  display.pushKeys({keys::enter});
  EXPECT_EQ(askDrive("Please select the destination drive: ", false), 'C');
  // Layout: the prompt at (left + 3, 12), the answer one column after it.
  const std::string prompt = "Please select the destination drive: ";
  const int length = static_cast<int>(prompt.size());
  // The prompt has 37 characters, so left is (80 - 47) / 2 = 16: the prompt fills columns 19 to 55
  // and the letter stands at 57.
  const int left = (80 - (length + 10)) / 2;
  EXPECT_EQ(display.textAt(left + 3, 12, length), prompt);
  EXPECT_EQ(display.characterAt(left + length + 4, 12), 'C');
  EXPECT_EQ(display.attributeAt(left + length + 4, 12), 0x71);
  EXPECT_EQ(display.characterAt(left, 10), 0xC9);
  EXPECT_EQ(display.rowAt(25), " Press Enter to continue, Esc to exit");

  display.typeText("1d");  // 1 is refused, d becomes D
  display.pushKeys({keys::enter});
  EXPECT_EQ(askDrive("Please select the destination drive: ", false), 'D');
  // askDrive stores nothing, so the test does. The first two questions used up the offers of the
  // picked C, and the third has to offer this stored D.
  destinationDrive = 'D';
  display.pushKeys({keys::enter});
  EXPECT_EQ(askDrive("Please select the destination drive: ", false), 'D');  // the last answer now
}

// The exit question takes a letter and Enter of its own. After no, askDrive is still in its loop
// and reads the next keys as a drive letter; after yes it does not return, which shows here as
// InstallerEnded.
TEST_F(DriveEntry, EscAnsweredNoReturnsToThePromptAndYesEndsTheRun) {
  MemoryDisplay display;
  display.pushKeys({keys::escape});
  display.typeText("n");
  display.pushKeys({keys::enter});
  display.typeText("a");
  display.pushKeys({keys::enter});
  EXPECT_EQ(askDrive("Please select the source drive: ", true), 'A');
  EXPECT_EQ(display.rowAt(25), " Press Enter to continue, Esc to exit");

  display.pushKeys({keys::escape});
  display.typeText("y");
  display.pushKeys({keys::enter});
  EXPECT_THROW(askDrive("Please select the source drive: ", true), InstallerEnded);
  EXPECT_EQ(display.rowAt(3), "  Install canceled");
}

// The product directory question on drive C, typed over the offered text.
class ProductDirectory : public DriveEntry {
 protected:
  // destinationDrive and directoryName are globals that outlive a test, so an earlier answer would
  // carry over without these assignments. The base SetUp must run too, since it maps the drives.
  void SetUp() override {
    DriveEntry::SetUp();
    destinationDrive = 'C';
    directoryName.clear();
  }
  // Erases the field and types `text` after the fixed "C:\".
  void answer(MemoryDisplay& display, const std::string& text) {
    // Ctrl+Backspace erases what lies left of the cursor, back to the field's first column, so the
    // fixed part stays.
    display.pushKeys({keys::ctrlBackspace});
    display.typeText(text);
    display.pushKeys({keys::enter});
  }
};

TEST_F(ProductDirectory, OffersTGRM35AndCreatesTheDirectory) {
  MemoryDisplay display;
  display.pushKeys({keys::enter});
  askProductDirectory(" Please enter the directory for Tangrim :", true);
  EXPECT_EQ(installPath, "C:\\TGRM35");
  EXPECT_EQ(directoryName, "TGRM35");
  EXPECT_TRUE(std::filesystem::is_directory(hostPath("c/TGRM35")));
  // Drive 2 is C, counting A as 0. The accepted directory also becomes the current one of its
  // drive, which is where copyFileList puts its files.
  EXPECT_EQ(platform::currentDirectory(2), "\\TGRM35");
}

TEST_F(ProductDirectory, ATrailingBackslashGoesAndBadNamesAreRefused) {
  MemoryDisplay display;
  answer(display, "TGRM35.NEW");
  answer(display, "VERYLONGNAME");
  answer(display, "tgrm35\\");
  askProductDirectory(" Please enter the directory for Tangrim :", true);
  EXPECT_EQ(installPath, "C:\\TGRM35");
  EXPECT_FALSE(std::filesystem::exists(hostPath("c/TGRM35.NEW")));
  EXPECT_FALSE(std::filesystem::exists(hostPath("c/VERYLONGNAME")));
}

TEST_F(ProductDirectory, OneLevelIsCreatedUnderAnExistingParentOnly) {
  drives.makeDirectory("c/OLD");
  MemoryDisplay display;
  // NEW does not exist, so this answer is refused instead of creating two levels; OLD exists, so
  // only SUB has to be made.
  answer(display, "NEW\\SUB");
  answer(display, "OLD\\SUB");
  askProductDirectory(" Please enter the directory for Tangrim :", true);
  EXPECT_FALSE(std::filesystem::exists(hostPath("c/NEW")));
  EXPECT_TRUE(std::filesystem::is_directory(hostPath("c/OLD/SUB")));
  EXPECT_EQ(installPath, "C:\\OLD\\SUB");
}

TEST_F(ProductDirectory, MissingParentShowsTheSystemsText) {
  MemoryDisplay display;
  answer(display, "NEW\\SUB");
  // No second answer is scripted, so the question returns to the field and the keys run out. The
  // exception shows that the installer went on asking, with the message still on the screen.
  EXPECT_THROW(askProductDirectory(" Please enter the directory for Tangrim :", true),
               platform::testing::ScriptedKeysExhausted);
  EXPECT_EQ(display.textAt(55, 25, 25), "No such file or directory");
}

// An empty field leaves just C:\. With create set this ends the run; without it the same answer
// only leads to another try, as the next test shows.
TEST_F(ProductDirectory, AnEmptyNameIsTheRootWhichCannotBeCreated) {
  MemoryDisplay display;
  answer(display, "");
  EXPECT_THROW(askProductDirectory(" Please enter the directory for Tangrim :", true), InstallerEnded);
  EXPECT_EQ(display.rowAt(2), " Cannot access directory C:\\");
}

TEST_F(ProductDirectory, WithoutCreateTheDirectoryMustExist) {
  drives.makeDirectory("c/THERE");
  MemoryDisplay display;
  answer(display, "");
  answer(display, "MISSING");
  answer(display, "there");
  askProductDirectory(" Please enter the directory of Tangrim :", false);
  EXPECT_EQ(installPath, "C:\\THERE");
  EXPECT_FALSE(std::filesystem::exists(hostPath("c/MISSING")));
}

TEST_F(ProductDirectory, TheFieldTakesFortyFiveCharactersAndBeepsAfter) {
  MemoryDisplay display;
  display.pushKeys({keys::ctrlBackspace});
  display.typeText(std::string(46, 'A'));
  display.pushKeys({keys::left, keys::backspace, keys::right, keys::right, keys::right});
  // Up and F3 are ignored without a beep, so they add nothing to the two bells counted below.
  display.pushKeys({keys::up, keys::f3});
  // 45 accepted, the 46th beeps; Backspace erases the 44th; two Rights,
  // then the third beeps past the end.
  display.pushKeys({keys::enter});
  // The answer is not accepted, so the question goes on until the keys run out. directoryName
  // already holds the text read from the field, 43 + 1 + 1 = 45 characters.
  EXPECT_THROW(askProductDirectory(" Please enter the directory for Tangrim :", false),
               platform::testing::ScriptedKeysExhausted);
  EXPECT_EQ(directoryName, std::string(43, 'A') + " A");
  EXPECT_EQ(display.bellCount(), 2);
}

// One call takes three answers: apps lacks a drive, E lies beyond the last drive, and d:name is
// accepted as D:\NAME although no backslash follows the colon.
TEST_F(DriveEntry, PackagePathNeedsADriveAndTakesTheNameForm) {
  MemoryDisplay display;
  std::string path = "C:\\TGRM35\\PKG";
  display.pushKeys({keys::ctrlBackspace});
  display.typeText("apps");
  display.pushKeys({keys::enter, keys::ctrlBackspace});
  display.typeText("e:\\apps");
  display.pushKeys({keys::enter, keys::ctrlBackspace});
  display.typeText("d:name");
  display.pushKeys({keys::enter});
  askPackagePath(path, "Samples");
  EXPECT_EQ(path, "D:\\NAME");  // the directory made, for every later step
  EXPECT_EQ(installPath, "D:\\NAME");
  EXPECT_EQ(destinationDrive, 'D');
  EXPECT_EQ(platform::currentDrive(), 3);
  EXPECT_TRUE(std::filesystem::is_directory(hostPath("d/NAME")));
  EXPECT_EQ(display.bellCount(), 0);
}

TEST_F(DriveEntry, PackagePathReadsBackInCapitals) {
  MemoryDisplay display;
  std::string path = "C:\\";
  display.pushKeys({keys::ctrlBackspace});
  display.typeText("c:\\apps");
  display.pushKeys({keys::enter});
  askPackagePath(path, "Samples");
  EXPECT_EQ(path, "C:\\APPS");
  // The prompt has 52 characters, so left is (80 - 62) / 2 = 9 and the field starts at column 12.
  // Capitals are made in the returned text only; the cells stay as typed.
  const int left = (80 - (int(std::string(" Please enter the path in which to install Samples :").size()) + 10)) / 2;
  EXPECT_EQ(display.textAt(left + 3, 13, 7), "c:\\apps");  // the field shows what was typed
}

}  // namespace
}  // namespace install
