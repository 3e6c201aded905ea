// The primary menu of the real fiximp in a pseudo-terminal: keys typed as a
// user types them, the pane read back, and the terminal checked after the
// program has ended.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fiximp/spec/spec_file_format.h"
#include "platform/testing/scratch_directory.h"
#include "platform/testing/tmux_session.h"

namespace fiximp {
namespace {

using platform::testing::StyledCell;
using platform::testing::TmuxSession;

ImportSpec salesSpec() {
  ImportSpec spec;
  spec.tableName.assign("SALES");
  spec.action.assign("Overwrite");
  spec.sourceFileName.assign("SALES.TXT");
  spec.recordLength.assign("15");
  FieldSpec& name = spec.fieldSpecs.emplace_back();
  name.fieldName.assign("Name");
  name.fieldType.assign("A10");
  name.startPosition.assign("1");
  name.fieldLength.assign("10");
  FieldSpec& amount = spec.fieldSpecs.emplace_back();
  amount.fieldName.assign("Amount");
  amount.fieldType.assign("N");
  amount.startPosition.assign("11");
  amount.fieldLength.assign("5");
  return spec;
}

const char* kSource = "Good      1.5\r\nBad       1.2.3\r\n";
const char* kReport = "Exception - Record:     2 - Field: Amount\r\nValue: 1.2.3\r\n";

class MenuEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    const std::vector<uint8_t> spec = encodeSpecFile(salesSpec());
    dir_.write("SALES.SPC", std::string(spec.begin(), spec.end()));
    dir_.write("SALES.TXT", kSource);
    // fiximp, then what the shell sees afterwards: its exit status and the
    // terminal's modes; the shell then stays so that the pane can be read.
    session_ = std::make_unique<TmuxSession>(
        "bash -c 'cd \"" + dir_.path().string() + "\" && DOS_PRN=PRN.OUT \"" FIXIMP_BINARY
        "\"; echo \"exit=$?\"; stty -a; echo shell done; sleep 60'");
    ASSERT_TRUE(session_->started());
    ASSERT_TRUE(session_->waitFor("Release 3.0")) << session_->screenText();
  }

  std::string row(int index) const { return session_->screen().at(static_cast<size_t>(index)); }

  // The text of the reverse-video cells of a row.
  std::string reverseText(int index) const {
    std::string text;
    for (const StyledCell& cell : session_->styledRow(index))
      if (cell.reverse) text += cell.text;
    return text;
  }

  bool type(std::initializer_list<std::string_view> keys, std::string_view shown) {
    session_->sendKeys(keys);
    return session_->waitFor(shown);
  }

  // Exit from the menu, then the shell finds its terminal as it was.
  void exitAndExpectTerminalGivenBack() {
    session_->sendKeys({"e"});
    ASSERT_TRUE(session_->waitFor("End Spec Editor")) << session_->screenText();
    ASSERT_TRUE(session_->waitFor("exit=0")) << session_->screenText();
    ASSERT_TRUE(session_->waitFor("shell done")) << session_->screenText();
    std::istringstream words(session_->screenText());
    bool canonical = false, echo = false;
    for (std::string word; words >> word;) {
      canonical = canonical || word == "icanon";
      echo = echo || word == "echo";
    }
    EXPECT_TRUE(canonical && echo) << session_->screenText();
    EXPECT_EQ(session_->paneFormat("#{alternate_on}"), "0");
    EXPECT_EQ(session_->paneFormat("#{cursor_flag}"), "1");
  }

  std::string cursor() const { return session_->paneFormat("#{cursor_y},#{cursor_x}"); }

  platform::testing::ScratchDirectory dir_;
  std::unique_ptr<TmuxSession> session_;
};

TEST_F(MenuEndToEnd, BannerThenTheFirstKeyStartsItsSelection) {
  EXPECT_EQ(row(0), "Create  Modify  Print  Import  Length  Exit");
  EXPECT_EQ(reverseText(0), "Create");
  EXPECT_EQ(row(22), "Use ◄- and -► to highlight selection                  Press ◄┘ to make selection");
  EXPECT_EQ(row(24), "Fixed Length Import - Specification Editor                             F1 = Help");
  ASSERT_TRUE(type({"c"}, "Enter specification file name to create")) << session_->screenText();
  EXPECT_EQ(row(0), "Spec File Name:");
  EXPECT_EQ(row(11), "") << "the banner is gone";
  EXPECT_EQ(cursor(), "0,16");
  // A check's message, and the prompt stays with the name.
  ASSERT_TRUE(type({"SALES.SPC", "Enter"}, "File SALES.SPC already exists")) << session_->screenText();
  EXPECT_EQ(row(0), "Spec File Name: SALES.SPC");
  EXPECT_EQ(cursor(), "0,25");
  ASSERT_TRUE(type({"Escape"}, "Create new specification file")) << session_->screenText();
  exitAndExpectTerminalGivenBack();
}

TEST_F(MenuEndToEnd, ArrowsWrapAndUnknownLettersAreRefused) {
  ASSERT_TRUE(type({"Left"}, "Leave the specification editor")) << session_->screenText();
  EXPECT_EQ(reverseText(0), "Exit");
  ASSERT_TRUE(type({"Right"}, "Create new specification file")) << session_->screenText();
  EXPECT_EQ(reverseText(0), "Create");
  ASSERT_TRUE(type({"Right", "Right", "Right"}, "Import source file into Tangrim table"));
  EXPECT_EQ(reverseText(0), "Import");
  ASSERT_TRUE(type({"x"}, "Invalid menu choice")) << session_->screenText();
  EXPECT_EQ(row(24), std::string(61, ' ') + "Invalid menu choice");
  EXPECT_EQ(reverseText(24), "Invalid menu choice");
  ASSERT_TRUE(type({"Left"}, "Print specification file contents")) << session_->screenText();
  EXPECT_EQ(row(24), "Fixed Length Import - Specification Editor                             F1 = Help");
  exitAndExpectTerminalGivenBack();
}

TEST_F(MenuEndToEnd, HelpInTheMenuAndAtThePrompt) {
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
  EXPECT_EQ(cursor(), "0,18");
  EXPECT_EQ(session_->paneFormat("#{cursor_flag}"), "1");
  ASSERT_TRUE(type({"C", "Escape"}, "Create new specification file")) << session_->screenText();
  exitAndExpectTerminalGivenBack();
}

TEST_F(MenuEndToEnd, PrintGoesToThePrinterFileAndComesBack) {
  ASSERT_TRUE(type({"p", "SALES.SPC", "Enter"}, "Printout written to PRN.OUT")) << session_->screenText();
  EXPECT_EQ(row(0), "Create  Modify  Print  Import  Length  Exit");
  const std::string printed = dir_.read("PRN.OUT");
  const std::string header = "Spec File: SALES.SPC     <";
  ASSERT_EQ(printed.substr(0, header.size()), header) << printed;
  // The header's date and time are the clock's; everything after them is fixed.
  const std::string rest =
      "\r\n\r\n\r\n"
      " Table Name: SALES                          Action: Overwrite\r\n"
      "Source Name: SALES.TXT               Record Length: 15\r\n\r\n\r\n"
      "Field Name                     Field Type      Start Pos      Length\r\n\r\n"
      "Name                              A10                1           10\r\n"
      "Amount                            N                 11            5\r\n"
      "\f";
  const size_t end = printed.find("PAGE   1");
  ASSERT_NE(end, std::string::npos) << printed;
  EXPECT_EQ(printed.substr(end + 8), rest);
  exitAndExpectTerminalGivenBack();
}

TEST_F(MenuEndToEnd, ImportAsksAboutExceptionsAndComesBack) {
  // N: the exception is shown on the screen.
  ASSERT_TRUE(type({"i", "SALES.SPC", "Enter"}, "Do you wish to print exceptions?")) << session_->screenText();
  ASSERT_TRUE(type({"n", "Enter"}, "Press any key to continue....")) << session_->screenText();
  EXPECT_TRUE(session_->waitFor("Exception - Record:     2 - Field: Amount")) << session_->screenText();
  EXPECT_TRUE(session_->waitFor("2 Records Imported")) << session_->screenText();
  ASSERT_TRUE(type({"Enter"}, "Create new specification file")) << session_->screenText();
  EXPECT_EQ(row(0), "Create  Modify  Print  Import  Length  Exit");
  EXPECT_EQ(row(24), "Fixed Length Import - Specification Editor                             F1 = Help");
  EXPECT_EQ(dir_.read("PRN.OUT"), "");

  // Y: the exception goes to the printer, the prompt offers the name again.
  ASSERT_TRUE(type({"i"}, "Spec File Name: SALES.SPC")) << session_->screenText();
  ASSERT_TRUE(type({"Enter"}, "Do you wish to print exceptions?")) << session_->screenText();
  ASSERT_TRUE(type({"y", "Enter"}, "Press any key to continue....")) << session_->screenText();
  EXPECT_EQ(session_->screenText().find("Exception - Record"), std::string::npos) << session_->screenText();
  ASSERT_TRUE(type({"Enter"}, "Create new specification file")) << session_->screenText();
  EXPECT_EQ(dir_.read("PRN.OUT"), kReport);
  EXPECT_TRUE(dir_.exists("SALES.db"));
  exitAndExpectTerminalGivenBack();
}

// Length on the examples of the record-length check: the scan's report on
// the screen, then the menu again.
TEST_F(MenuEndToEnd, LengthReportsTheRecordsAndTheLongestLine) {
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
    ASSERT_TRUE(type({"l", c.name, "Enter"}, c.report)) << session_->screenText();
    EXPECT_NE(session_->screenText().find(std::string("Scanning file ") + c.name), std::string::npos)
        << session_->screenText();
    ASSERT_TRUE(session_->waitFor("Press any key to continue....")) << session_->screenText();
    ASSERT_TRUE(type({"Enter"}, "Create new specification file")) << session_->screenText();
    EXPECT_EQ(row(0), "Create  Modify  Print  Import  Length  Exit");
  }
  exitAndExpectTerminalGivenBack();
}

}  // namespace
}  // namespace fiximp
