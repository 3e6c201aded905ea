// The real installer (and the path services through a small demo program)
// in a pseudo-terminal: keys typed as a user types them, the pane read back
// with its colours, drives mapped to scratch directories, and after every
// end the exit status, the shell's working directory and the terminal
// checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "install/flows/testing/installer_in_terminal.h"
#include "platform/terminal/terminal_style.h"

namespace install {
namespace {

namespace fs = std::filesystem;
using platform::ColourDepth;
using platform::terminalStyle;
using platform::testing::kSessionDepth;
using platform::testing::styleOf;
using testing::InstallerInTerminal;
using testing::kCanceledLine;
using testing::kDrivePrompt;
using testing::kExitQuestion;
using testing::kFerrovaRequest;
using testing::kMenuHint;
using testing::kRangeMessage;
using testing::kStartHint;
using testing::statusRow;

// --- The start screen ---------------------------------------------------

struct StartScreenCase {
  const char* name;
  const char* arguments;
  const char* environment;
  bool mono;
  ColourDepth depth;
};

// The monochrome set is drawn in the terminal's own colours, with bold and
// reverse for its attributes, whether -b&w or NO_COLOR asked for it.
TEST_F(InstallerInTerminal, StartScreenInColourAndInMonochrome) {
  const StartScreenCase cases[] = {
      {"colour", "", "", false, kSessionDepth},
      {"option -b&w", "\"-b&w\"", "", true, ColourDepth::monochrome},
      {"option in capitals", "\"-B&W\"", "", true, ColourDepth::monochrome},
      {"NO_COLOR", "", "NO_COLOR=1", true, ColourDepth::monochrome},
  };
  for (const StartScreenCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(startInstaller(c.arguments, c.environment));
    EXPECT_NE(row(3).find(" TANGRIM INSTALLATION "), std::string::npos) << screenText();
    EXPECT_NE(row(20).find(" Release 3.5 "), std::string::npos) << screenText();
    EXPECT_NE(row(6).find("♦ Before you can use Tangrim, you must install it on your computer system."),
              std::string::npos)
        << screenText();
    EXPECT_EQ(row(25), kStartHint);

    const unsigned char background = c.mono ? 0x02 : 0x01, panel = c.mono ? 0x02 : 0x17,
                        frame = c.mono ? 0x0A : 0x1F, status = c.mono ? 0x70 : 0x71;
    EXPECT_EQ(textAt(1, 1), c.mono ? " " : "░");
    EXPECT_EQ(screenText().find("░") == std::string::npos, c.mono) << screenText();
    EXPECT_EQ(styleAt(1, 1), terminalStyle(background, c.depth));
    EXPECT_EQ(styleAt(80, 24), terminalStyle(background, c.depth));
    EXPECT_EQ(textAt(2, 3), "╔");
    EXPECT_EQ(styleAt(2, 3), terminalStyle(frame, c.depth));
    EXPECT_EQ(styleAt(79, 12), terminalStyle(frame, c.depth));
    EXPECT_EQ(styleAt(10, 4), terminalStyle(panel, c.depth));
    EXPECT_EQ(styleAt(5, 6), terminalStyle(panel, c.depth));
    EXPECT_EQ(styleAt(2, 25), terminalStyle(status, c.depth));
    EXPECT_EQ(styleAt(80, 25), terminalStyle(status, c.depth));
    if (c.mono) {
      EXPECT_TRUE(styleAt(2, 3).bold && styleAt(2, 25).reverse);
      for (const auto& cells : session_->styledScreen())
        for (const platform::testing::StyledCell& cell : cells)
          EXPECT_TRUE(cell.foreground == -1 && cell.background == -1) << "a colour in " << cell.text;
    }

    ASSERT_TRUE(type({"Enter"}, "Please specify the installation type")) << screenText();
    session_->sendKeys({"5", "Enter"});
    expectEnded(0);
  }
}

TEST_F(InstallerInTerminal, EscAnsweredNoGoesOnAndYesCancels) {
  ASSERT_NO_FATAL_FAILURE(startInstaller());
  ASSERT_TRUE(typeUntilRow({"Escape"}, 25, kExitQuestion)) << screenText();
  // Only Enter answers: N alone stays on the question.
  ASSERT_TRUE(typeUntilRow({"n"}, 25, std::string(kExitQuestion) + " N")) << screenText();
  ASSERT_TRUE(typeUntilRow({"Enter"}, 25, kStartHint)) << screenText();
  EXPECT_NE(row(3).find(" TANGRIM INSTALLATION "), std::string::npos) << screenText();

  cancelWithEscAndYes();
}

// --- The installation-type menu ------------------------------------------

TEST_F(InstallerInTerminal, MenuRefusesWhatIsOutOfRangeAndIgnoresEsc) {
  ASSERT_NO_FATAL_FAILURE(startInstaller());
  ASSERT_TRUE(type({"Enter"}, "Please specify the installation type")) << screenText();
  EXPECT_EQ(row(25), kMenuHint);
  EXPECT_NE(row(16).find("3)      Ferrova Installation"), std::string::npos) << screenText();
  EXPECT_EQ(styleAt(4, 22), terminalStyle(0x70, kSessionDepth));

  // Enter on the blank choice.
  ASSERT_TRUE(typeUntilRow({"Enter"}, 25, statusRow(kMenuHint, kRangeMessage))) << screenText();
  // Esc removes the message, as every key does, and asks nothing; 7 is
  // refused and leaves the choice blank.
  ASSERT_TRUE(typeUntilRow({"Escape"}, 25, kMenuHint)) << screenText();
  ASSERT_TRUE(typeUntilRow({"7"}, 25, statusRow(kMenuHint, kRangeMessage))) << screenText();
  EXPECT_EQ(screenText().find("Do you wish to exit"), std::string::npos) << screenText();
  EXPECT_EQ(textAt(4, 22), " ");

  // 2 is taken (the message goes with that key), Enter runs the network
  // installation, which Esc and Y cancel under its own name.
  ASSERT_TRUE(typeUntilRow({"2"}, 25, kMenuHint)) << screenText();
  EXPECT_EQ(textAt(4, 22), "2");
  ASSERT_TRUE(type({"Enter"}, "Please enter the SOURCE drive : ")) << screenText();
  ASSERT_TRUE(typeUntilRow({"Escape"}, 25, kExitQuestion)) << screenText();
  session_->sendKeys({"y", "Enter"});
  expectEnded(1);
  EXPECT_EQ(row(1), "  Network installation canceled") << screenText();
}

TEST_F(InstallerInTerminal, QuitEndsAtOnceWithoutClosingScreen) {
  ASSERT_NO_FATAL_FAILURE(startInstaller());
  ASSERT_TRUE(type({"Enter"}, "Please specify the installation type")) << screenText();
  session_->sendKeys({"5", "Enter"});
  expectEnded(0);
  EXPECT_EQ(screenText().find("successfully installed"), std::string::npos) << screenText();
  EXPECT_EQ(screenText().find("canceled"), std::string::npos) << screenText();
}

// --- The Ferrova hand-over ------------------------------------------------

TEST_F(InstallerInTerminal, FerrovaInstallerTakesThePlaceOfTheInstaller) {
  // The program's name in any case; the installer runs in a subdirectory
  // of C, where the started program must run too.
  for (const char* name : {"brovalt.exe", "BROVALT.EXE"}) {
    SCOPED_TRACE(name);
    fs::remove_all(driveA_);
    fs::create_directories(driveA_);
    fs::remove(record_);
    startDirectory_ = driveC_ / "WORK";
    fs::create_directories(startDirectory_);
    writeFerrova(name, true);
    ASSERT_NO_FATAL_FAILURE(startFerrova());
    EXPECT_NE(row(12).find(std::string(kDrivePrompt) + " A"), std::string::npos) << screenText();
    // The request comes although the disk is in the drive.
    ASSERT_TRUE(type({"Enter"}, kFerrovaRequest)) << screenText();
    EXPECT_EQ(row(25), kStartHint);
    session_->sendKeys({"Enter"});
    expectEnded(7);
    EXPECT_EQ(recorded(), (driveA_ / name).string() + "\n0\n" + startDirectory_.string() + "\n");
  }
}

TEST_F(InstallerInTerminal, FerrovaInstallerThatCannotStartEndsNormally) {
  writeFerrova("brovalt.exe", false);
  ASSERT_NO_FATAL_FAILURE(startFerrova());
  ASSERT_TRUE(type({"Enter"}, kFerrovaRequest)) << screenText();
  session_->sendKeys({"Enter"});
  expectEnded(0);
  EXPECT_EQ(recorded(), "");
}

TEST_F(InstallerInTerminal, DrivePromptRefusesUnknownDrivesAndNonLetters) {
  ASSERT_NO_FATAL_FAILURE(startFerrova());
  const std::string offeredD = std::string(kDrivePrompt) + " D";
  // A letter past the last drive (C) is offered but not accepted.
  ASSERT_TRUE(type({"d"}, offeredD)) << screenText();
  ASSERT_TRUE(typeUntilRow({"Enter"}, 25, statusRow(kStartHint, " Drive does not exist, please reenter ")))
      << screenText();
  // A digit is no drive name; the letter stays.
  ASSERT_TRUE(typeUntilRow({"5"}, 25, statusRow(kStartHint, " Invalid drive name "))) << screenText();
  EXPECT_NE(screenText().find(offeredD), std::string::npos) << screenText();
  // Esc and N come back to the prompt with its hint.
  ASSERT_TRUE(typeUntilRow({"Escape"}, 25, kExitQuestion)) << screenText();
  ASSERT_TRUE(typeUntilRow({"n", "Enter"}, 25, kStartHint)) << screenText();
  // C is a drive: its request comes, and Esc there cancels.
  ASSERT_TRUE(type({"c", "Enter"}, " Please insert Ferrova Installation Disk in drive C ")) << screenText();
  cancelWithEscAndYes();
}

TEST_F(InstallerInTerminal, DiskRequestRepeatsUntilTheProgramIsOnTheDisk) {
  ASSERT_NO_FATAL_FAILURE(startFerrova());
  ASSERT_TRUE(type({"Enter"}, kFerrovaRequest)) << screenText();
  const std::string incorrect = statusRow(kStartHint, "Incorrect disk in drive A");
  ASSERT_TRUE(typeUntilRow({"Enter"}, 25, incorrect)) << screenText();
  EXPECT_NE(screenText().find(kFerrovaRequest), std::string::npos) << screenText();
  // The message goes with the next key, and comes back while the disk is wrong.
  ASSERT_TRUE(typeUntilRow({"Escape"}, 25, kExitQuestion)) << screenText();
  ASSERT_TRUE(typeUntilRow({"n", "Enter"}, 25, kStartHint)) << screenText();
  ASSERT_TRUE(typeUntilRow({"Enter"}, 25, incorrect)) << screenText();
  writeFerrova("brovalt.exe", true);
  session_->sendKeys({"Enter"});
  expectEnded(7);
  EXPECT_EQ(recorded(), (driveA_ / "brovalt.exe").string() + "\n0\n" + driveC_.string() + "\n");
}

// --- A drive that is not ready -------------------------------------------

constexpr const char* kNotReady = " Drive A is not ready : E)xit or R)etry? ";

TEST_F(InstallerInTerminal, NotReadyDriveRetriedOnceTheDiskIsIn) {
  fs::remove_all(driveA_);
  ASSERT_NO_FATAL_FAILURE(startFerrova());
  ASSERT_TRUE(type({"Enter"}, kFerrovaRequest)) << screenText();
  ASSERT_TRUE(type({"Enter"}, kNotReady)) << screenText();
  EXPECT_EQ(row(25), kMenuHint);
  // R retries while the drive is still empty: the question comes back,
  // its answer blank again.
  const std::string question = row(12);
  ASSERT_TRUE(type({"r"}, std::string(kNotReady) + "R")) << screenText();
  ASSERT_TRUE(typeUntilRow({"Enter"}, 12, question)) << screenText();
  writeFerrova("brovalt.exe", true);
  session_->sendKeys({"r", "Enter"});
  expectEnded(7);
  EXPECT_EQ(recorded(), (driveA_ / "brovalt.exe").string() + "\n0\n" + driveC_.string() + "\n");
}

TEST_F(InstallerInTerminal, NotReadyDriveAnsweredExitCancels) {
  fs::remove_all(driveA_);
  ASSERT_NO_FATAL_FAILURE(startFerrova());
  ASSERT_TRUE(type({"Enter"}, kFerrovaRequest)) << screenText();
  ASSERT_TRUE(type({"Enter"}, kNotReady)) << screenText();
  // E alone answers nothing; a key that is no answer keeps the question.
  ASSERT_TRUE(type({"x", "Enter"}, std::string(kNotReady) + "X")) << screenText();
  ASSERT_TRUE(type({"e"}, std::string(kNotReady) + "E")) << screenText();
  session_->sendKeys({"Enter"});
  expectEnded(1);
  // "%s canceled " from column 2, without the leading blank of a cancel.
  EXPECT_EQ(row(1), " Install canceled") << screenText();
}

// --- The product directory (through the services demo) -------------------

class ProductDirectoryInTerminal : public InstallerInTerminal {
 protected:
  // The question on drive D, mapped apart from the working directory.
  void SetUp() override {
    InstallerInTerminal::SetUp();
    if (IsSkipped()) return;
    fs::create_directories(driveD_);
    driveMap_ += ",D=" + driveD_.string();
    ASSERT_NO_FATAL_FAILURE(start(INSTALL_SERVICES_DEMO_BINARY, "D"));
    ASSERT_TRUE(session_->waitFor(" Please enter the directory for Tangrim :")) << screenText();
    ASSERT_TRUE(session_->waitFor("D:\\TGRM35")) << screenText();
    EXPECT_EQ(row(25), kStartHint);
  }
  const fs::path driveD_ = scratch_.path() / "D";
};

TEST_F(ProductDirectoryInTerminal, OfferedDirectoryIsCreatedOnTheMappedDrive) {
  session_->sendKeys({"Enter"});
  expectEnded(0);
  EXPECT_TRUE(fs::is_directory(driveD_ / "TGRM35"));
  EXPECT_FALSE(fs::exists(driveC_ / "TGRM35"));
}

TEST_F(ProductDirectoryInTerminal, BadNameIsRefusedAndCanBeCorrected) {
  ASSERT_TRUE(type({".new"}, "D:\\TGRM35.new")) << screenText();
  ASSERT_TRUE(typeUntilRow({"Enter"}, 25, statusRow(kStartHint, " Invalid directory name "))) << screenText();
  EXPECT_TRUE(fs::is_empty(driveD_));
  session_->sendKeys({"BSpace", "BSpace", "BSpace", "BSpace", "Enter"});
  expectEnded(0);
  EXPECT_TRUE(fs::is_directory(driveD_ / "TGRM35"));
  EXPECT_FALSE(fs::exists(driveD_ / "TGRM35.NEW"));
}

}  // namespace
}  // namespace install
