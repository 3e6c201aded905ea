// The help screens: F1's screens over the current one on the screen in
// memory, and the printout of every screen compared with a fixture.
#include "fiximp/shell/help_screens.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fiximp/screen/testing/memory_screen.h"
#include "fiximp/spec/import_spec.h"
#include "fiximp/spec/testing/printer_sandbox.h"

namespace fiximp {
namespace {

// Reads a file under testdata byte for byte; binary mode keeps its line ends. A file that cannot
// be opened gives an empty string, which the caller checks for.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(TANGRIM_SOURCE_DIR) + "/fiximp/shell/testdata/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(HelpPrintout, PrintsEveryScreenUnderPageHeaders) {
  testing::PrinterSandbox printer(platform::LocalTime{1990, 3, 5, 12, 59, 31, 0});
  const PrintoutResult result = printHelpScreens();
  EXPECT_TRUE(result.succeeded) << result.errorText;
  EXPECT_EQ(result.fileName, printer.printerPath());
  EXPECT_EQ(specFileName.view(), "Help Screens");
  const std::string expected = fixture("help_printout.txt");
  ASSERT_FALSE(expected.empty()) << "fixture missing";
  EXPECT_EQ(printer.printed(), expected);
}

TEST(HelpPrintout, APrinterThatCannotBeOpenedIsReported) {
  testing::PrinterSandbox printer(platform::LocalTime{1990, 3, 5, 9, 5, 10, 0});
  // The test does not create these directories, so opening the printer fails and the result has to
  // carry an error text.
  printer.usePrinter(printer.box().path("missing/dir/PRN.TXT"));
  const PrintoutResult result = printHelpScreens();
  EXPECT_FALSE(result.succeeded);
  EXPECT_FALSE(result.errorText.empty());
}

// A screen to come back to: text in both attributes, the cursor somewhere.
void drawSomething(bool cursorShown) {
  clearScreen();
  writeNormal(3, 4, "before the help");
  // Help puts its key prompt on row 24 too, so this text must be gone during help and back
  // afterwards.
  writeReverse(24, 70, "reverse");
  setCursor(7, 12);
  if (cursorShown) showCursor();
  else hideCursor();
}

TEST(ShowHelp, EachModeShowsItsScreensAndRestoresTheScreen) {
  const struct {
    ScreenMode mode;
    std::vector<std::string> titles;
  } cases[] = {
      {ScreenMode::Menu, {"Keyboard Control Keys", "Primary Menu Selections"}},
      {ScreenMode::FileName, {"Primary Menu Selections"}},
      {ScreenMode::TablePane, {"Table & Source Specifications", "Table/Source Specification Keys"}},
      {ScreenMode::FieldPane, {"Field Specifications", "Field Specification Keys"}},
      {ScreenMode::SpecMenu, {"Specification Menu Selections"}},
  };
  for (const auto& c : cases) {
    // Stops once at each screen of the mode. For Menu, no key stops at Keyboard Control Keys and
    // one key stops at Primary Menu Selections.
    for (size_t keysGiven = 0; keysGiven < c.titles.size(); ++keysGiven) {
      MemoryScreen screen;
      drawSomething(true);
      for (size_t i = 0; i < keysGiven; ++i) screen.pushKey(keys::enter);
      // The wait for a key throws once the script is empty, before restoreScreen is reached, so
      // the help screen stays in memory for the checks below.
      EXPECT_THROW(showHelp(c.mode), ScriptedKeysExhausted);
      const std::string& title = c.titles[keysGiven];
      // The titles above lack the blank that the help text has on either side, hence the 2.
      // Primary Menu Selections has 23 characters, 25 with the blanks, and starts at (80 - 25) / 2
      // = 27.
      const size_t column = (80 - title.size() - 2) / 2;
      EXPECT_EQ(screen.rowText(0), std::string(column, ' ') + " " + title) << title;
      // The closing blank, absent from rowText, shows here as one more reversed cell.
      EXPECT_EQ(screen.attributeRow(0), std::string(column, '.') + std::string(title.size() + 2, 'R'));
      EXPECT_EQ(screen.rowText(24), "Press any key to continue....") << title;
    }
    for (bool shown : {true, false}) {
      MemoryScreen screen;
      drawSomething(shown);
      const std::vector<std::string> before = screen.screenText();
      const std::string attributes = screen.attributeRow(24);
      // Exactly one key per screen: one too few would throw, one too many would remain in
      // keysLeft.
      for (size_t i = 0; i < c.titles.size(); ++i) screen.pushKey(keys::f1);
      showHelp(c.mode);
      EXPECT_EQ(screen.keysLeft(), 0u) << c.titles[0];
      EXPECT_EQ(screen.screenText(), before) << c.titles[0];
      EXPECT_EQ(screen.attributeRow(24), attributes);
      int row = 0, column = 0;
      getCursor(row, column);
      // Row and column in one number: 7 * 100 + 12, the position drawSomething set.
      EXPECT_EQ(row * 100 + column, 712) << c.titles[0];
      EXPECT_EQ(isCursorShown(), shown) << c.titles[0];
    }
  }
}

TEST(ShowHelp, LinesKeepTheirStyleAndBlankRows) {
  MemoryScreen screen;
  // Without a key, only the first of the two TablePane screens is drawn.
  EXPECT_THROW(showHelp(ScreenMode::TablePane), ScriptedKeysExhausted);
  // The gaps between the texts come from blankLineAfter: the title on row 0 has it, so the first
  // heading is on row 2.
  std::vector<std::string> rows(25);
  rows[0] = std::string(24, ' ') + " Table & Source Specifications";
  rows[2] = " Table Name";
  rows[3] = "   Enter the Tangrim table name into which you are importing;";
  rows[4] = "   drive names and path names are allowed";
  rows[5] = "   but the '.DB' file extension is not required";
  rows[7] = " Action";
  rows[8] = "   Enter one of the following:";
  rows[9] = "   ►  Create    to create a Tangrim table from scratch";
  rows[10] = "   ►  Append    to add records to the end of an existing table";
  rows[11] = "   ►  Overwrite to create a new table even if one exists";
  rows[13] = " Source File Name";
  rows[14] = "   Enter the name of the file containing information to import;";
  rows[15] = "   drive names, path names, and file extensions are allowed";
  rows[17] = " Record Length";
  rows[18] = "   Enter the length of records in the source file;";
  rows[19] = "   NOTE: all records must be the same length";
  rows[24] = "Press any key to continue....";
  EXPECT_EQ(screen.screenText(), rows);
  EXPECT_EQ(screen.attributeRow(2), std::string(12, 'R'));
  EXPECT_EQ(screen.attributeRow(3), "");
  // screenText gives the pointer as ►, while the cell itself holds the code page 437 byte 0x10.
  EXPECT_EQ(screen.character(9, 3), 16);
}

}  // namespace
}  // namespace fiximp
