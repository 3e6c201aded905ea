// The installer's entry on the display in memory: options, the option file,
// the start screen and the installation-type menu.
#include <gtest/gtest.h>

#include <string>

#include "install/flows/country_groups.h"
#include "install/flows/distribution_disks.h"
#include "install/flows/install_config.h"
#include "install/flows/installation_menu.h"
#include "install/flows/installer_entry.h"
#include "install/services/attributes.h"
#include "install/services/testing/memory_display.h"
#include "platform/testing/drive_sandbox.h"

namespace install {
namespace {

using testing::MemoryDisplay;
namespace keys = platform::keys;

// Blanks, tabs and colons separate fields, and leading ones are skipped. A third field containing
// 3.5 gives 3, another third field gives 1, and a line without one gives 0.
TEST(OptionFile, OnlyTheThirdFieldOfTheFirstLineCounts) {
  struct Case {
    const char* line;
    int diskSet;
  };
  // The newline is no separator: "Disk size\n" has two fields and gives 0, while in "Disk size \n"
  // the newline itself is the third field and gives 1. In "a b 525 3.5" the 3.5 is the fourth
  // field and does not count.
  const Case cases[] = {
      {"Disk size : 3.5\n", 3},   {"Disk size : 5.25\n", 1},  {"Disk size\n", 0},
      {"Disk size \n", 1},        {"Disk\tsize:3.50\n", 3},   {"  ::Disk size 3.5", 3},
      {"Disk size", 0},           {"", 0},                    {"a b c3.5d e", 3},
      {"a b 525 3.5", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(diskSetOfLine(c.line), c.diskSet) << '"' << c.line << '"';
}

TEST(OptionFile, ReadFromTheRootOfTheDriveAsATextFile) {
  platform::testing::DriveSandbox drives;
  drives.makeDirectory("a");
  drives.makeDirectory("b");
  // The first line has only two fields, so the result is 0 although the second line would give 3.
  drives.makeFile("a/INSTALL.CFG", "Disk size\r\nDisk size 3.5\r\n");
  // The 78 letters and the blank use up the 79 characters that are read, so "y" and "3.5" are cut
  // off and no third field remains.
  drives.makeFile("b/install.cfg", std::string(78, 'x') + " y 3.5\n");  // past 79 characters
  drives.useDrives(("A=" + drives.path("a") + ",B=" + drives.path("b")).c_str());
  EXPECT_EQ(readInstallConfig('A'), 0);
  EXPECT_EQ(readInstallConfig('B'), 0);
  EXPECT_EQ(readInstallConfig('C'), 0);  // no such drive: no file
  // The added blank gives the first line a third field, and the new result shows that
  // readInstallConfig reads the file again on each call.
  drives.makeFile("a/INSTALL.CFG", "Disk size \r\n");
  EXPECT_EQ(readInstallConfig('A'), 1);

  // diskSetFor consults the file only while the shared diskSet is unknown, so the test resets it
  // first. The value 1 found then outlasts the change of the file to 3.5.
  diskSet = kDiskSetUnknown;
  EXPECT_EQ(diskSetFor('A'), 1);
  drives.makeFile("a/INSTALL.CFG", "Disk size 3.5\n");
  EXPECT_EQ(diskSetFor('A'), 1);  // read at most once
}

TEST(Options, LastToFirstInAnyCase) {
  struct Case {
    std::vector<std::string> arguments;
    int diskSet;
    bool mono;
  };
  // 1 stands for the 5.25-inch set, 3 for the 3.5-inch set and -1 for a set still unknown. "-d3"
  // matches no option and leaves it at -1.
  const Case cases[] = {
      {{"-d5.25", "-d3.5"}, 1, false}, {{"-d3.5", "-d5.25"}, 3, false}, {{"-B&W"}, -1, true},
      {{"-b&W", "-D3.5"}, 3, true},    {{"other", "-d3"}, -1, false},   {{}, -1, false},
  };
  for (const Case& c : cases) {
    diskSet = kDiskSetUnknown;
    // applyOptions only ever turns the flag on, so each case has to start with it off.
    monoDisplay = false;
    applyOptions(c.arguments);
    EXPECT_EQ(diskSet, c.diskSet) << c.arguments.size();
    EXPECT_EQ(monoDisplay, c.mono) << c.arguments.size();
  }
  // The flag is shared by the whole program; left on, it would change the colours that later tests
  // expect.
  monoDisplay = false;
}

TEST(StartScreen, TitleBoxAndWelcomeLines) {
  MemoryDisplay display;
  showStartScreen();
  // Positions are given as column, row and length, the reverse of the row-first order in the
  // menu's label table.
  EXPECT_EQ(display.textAt(29, 3, 22), " TANGRIM INSTALLATION ");
  EXPECT_EQ(display.textAt(33, 20, 13), " Release 3.5 ");
  EXPECT_EQ(display.textAt(3, 6, 74), "\u2666 Before you can use Tangrim, you must install it on your computer system.");
  // The high digit is the background and the low digit the foreground: 0x17 is light grey on blue.
  EXPECT_EQ(display.attributeAt(3, 6), 0x17);
  EXPECT_EQ(display.attributeAt(2, 3), 0x1F);
  EXPECT_EQ(display.attributeAt(1, 1), 0x01);
  EXPECT_EQ(display.attributeAt(80, 25), 0x71);
}

TEST(InstallationTypeMenu, KeysAndMessages) {
  MemoryDisplay display;
  // All keys are queued beforehand. Enter on the blank choice and the 7 are refused, Esc is
  // ignored, and only the 2 followed by Enter is accepted.
  display.pushKeys({keys::enter});
  display.typeText("7");
  display.pushKeys({keys::escape});
  display.typeText("2");
  display.pushKeys({keys::enter});
  EXPECT_EQ(chooseInstallationType(), '2');
  EXPECT_EQ(display.textAt(1, 4, 40), "\u2551  Please specify the installation type ");
  EXPECT_EQ(display.textAt(11, 18, 32), " Optional Software Installation ");
  EXPECT_EQ(display.attributeAt(11, 18), 0x70);
  EXPECT_EQ(display.attributeAt(4, 18), 0x17);
  EXPECT_EQ(display.textAt(10, 22, 16), "<--- Your Choice");
  EXPECT_EQ(display.characterAt(4, 22), '2');
  EXPECT_EQ(display.rowAt(25), " Press Enter to continue");
  // An empty queue proves that each key was read, including the refused ones.
  EXPECT_EQ(display.keysLeft(), 0u);
}

TEST(CountryGroupMenu, RefusesWhatIsOutOfRangeAndEscAsksToExit) {
  MemoryDisplay display;
  display.pushKeys({keys::enter});  // blank: the range message
  display.typeText("6");            // the message again, the blank stays
  display.typeText("3");
  display.typeText("9");  // refused: 3 stays
  display.typeText("a");  // letters never count
  // Esc opens the exit question, "n" and the first Enter decline it, and the second Enter accepts
  // the 3 that is still in place.
  display.pushKeys({keys::escape});
  display.typeText("n");
  display.pushKeys({keys::enter, keys::enter});
  EXPECT_EQ(chooseCountryGroup(" TANGRIM NETWORK INSTALLATION "), 3);
  EXPECT_EQ(display.textAt(25, 2, 30), " TANGRIM NETWORK INSTALLATION ");
  EXPECT_EQ(display.textAt(11, 15, 10), " European ");
  EXPECT_EQ(display.textAt(15, 16, 60), "Appropriate to European countries such as France and Germany");
  EXPECT_EQ(display.characterAt(4, 22), '3');
  EXPECT_EQ(display.rowAt(25), " Press Enter to continue, Esc to exit");
  EXPECT_EQ(display.keysLeft(), 0u);

  // The screen and its display are reused, but this time the exit question is confirmed. In these
  // tests the end of the installer arrives as an exception, so it can be caught here.
  display.pushKeys({keys::escape});
  display.typeText("y");
  display.pushKeys({keys::enter});
  EXPECT_THROW(chooseCountryGroup(" TANGRIM INSTALLATION "), testing::InstallerEnded);
}

// Several disks of the small set share one disk of the large set, so different Disk values may
// have the same label: Gelvan and Formsmith both give "GELVANE\FORMSMITH DISK" there.
TEST(DistributionDisks, LabelsOfBothSets) {
  struct Case {
    Disk disk;
    const char* threeAndAHalf;
    const char* fiveAndAQuarter;
  };
  const Case cases[] = {
      {Disk::First, "INSTALLATION\\ORVANEL\\BRAXEL DISK 1", "INSTALLATION\\ORVANEL DISK"},
      {Disk::Braxel1, "INSTALLATION\\ORVANEL\\BRAXEL DISK 1", "BRAXEL DISK 1"},
      {Disk::Braxel3, "BRAXEL DISK 2\\3", "BRAXEL DISK 3"},
      {Disk::Gelvan, "GELVANE\\FORMSMITH DISK", "GELVANE DISK"},
      {Disk::Formsmith, "GELVANE\\FORMSMITH DISK", "FORMSMITH DISK"},
      {Disk::Scriptwright2, "SCRIPTWRIGHT DISK 1\\2", "SCRIPTWRIGHT DISK 2"},
      {Disk::Scriptwright3, "SCRIPTWRIGHT DISK 3", "SCRIPTWRIGHT DISK 3"},
  };
  for (const Case& c : cases) {
    diskSet = kDiskSet35;
    EXPECT_EQ(diskLabel(c.disk), c.threeAndAHalf);
    // Only the 3.5-inch value selects the large set's labels; with no set or an unknown one the
    // 5.25-inch labels apply.
    for (int other : {kDiskSetNone, kDiskSet525, kDiskSetUnknown}) {
      diskSet = other;
      EXPECT_EQ(diskLabel(c.disk), c.fiveAndAQuarter) << other;
    }
  }
}

}  // namespace
}  // namespace install
