// The real installer (and the path services through a small demo program)
// in a pseudo-terminal: keys typed as a user types them, the pane read back
// with its colours, drives mapped to scratch directories, and after every
// end the exit status, the shell's working directory and the terminal
// checked.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/terminal_style.h"
#include "platform/testing/scratch_directory.h"
#include "platform/testing/shell_report.h"
#include "platform/testing/tmux_session.h"

namespace install {
namespace {

namespace fs = std::filesystem;
using platform::ColourDepth;
using platform::terminalStyle;
using platform::testing::kSessionDepth;
using platform::testing::ShellReport;
using platform::testing::styleOf;
using platform::testing::TmuxSession;

constexpr const char* kStartHint = " Press Enter to continue, Esc to exit";
constexpr const char* kMenuHint = " Press Enter to continue";
constexpr const char* kExitQuestion = "Do you wish to exit ? [Y/N]";
constexpr const char* kRangeMessage = "Please enter a value between 1 and 5";
constexpr const char* kDrivePrompt = "Please select the drive to install FERROVA from: ";
constexpr const char* kFerrovaRequest = " Please insert Ferrova Installation Disk in drive A ";
// " Install canceled " from column 2, left on the terminal (trailing blank cut).
constexpr const char* kCanceledLine = "  Install canceled";

// Row 25 with a hint on the left and an error message ending at column 79,
// as the pane shows it (trailing blanks cut).
std::string statusRow(std::string hint, std::string_view error) {
  hint.resize(79 - error.size(), ' ');
  hint += error;
  return hint.substr(0, hint.find_last_not_of(' ') + 1);
}

class InstallerInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    fs::create_directories(driveA_);
    fs::create_directories(driveC_);
  }

  // Starts `program` from startDirectory_ with the drive map, `environment`
  // (NAME=VALUE words) and `arguments` (shell words).
  void start(const std::string& program, const std::string& arguments = "",
             const std::string& environment = "") {
    const std::string command = "DOS_DRIVES=" + driveMap_ + " " + environment + " \"" + program + "\" " + arguments;
    session_ = std::make_unique<TmuxSession>(platform::testing::reportingShell(startDirectory_.string(), command));
    ASSERT_TRUE(session_->started());
  }
  void startInstaller(const std::string& arguments = "", const std::string& environment = "") {
    start(INSTALL_PROGRAM_BINARY, arguments, environment);
    ASSERT_TRUE(session_->waitFor(kStartHint)) << session_->screenText();
  }
  // From the start screen through the menu to the Ferrova drive prompt.
  void startFerrova() {
    ASSERT_NO_FATAL_FAILURE(startInstaller());
    ASSERT_TRUE(type({"Enter"}, "Please specify the installation type")) << screenText();
    ASSERT_TRUE(type({"3", "Enter"}, kDrivePrompt)) << screenText();
  }

  bool type(std::initializer_list<std::string_view> keys, std::string_view shown) {
    session_->sendKeys(keys);
    return session_->waitFor(shown);
  }
  std::string screenText() const { return session_->screenText(); }

  // Rows and columns from 1, as the installer counts them.
  std::string row(int index) const {
    std::vector<std::string> rows = session_->screen();
    return index <= static_cast<int>(rows.size()) ? rows[static_cast<size_t>(index - 1)] : "";
  }
  platform::TerminalStyle styleAt(int column, int row) const {
    return styleOf(session_->styledRow(row - 1).at(static_cast<size_t>(column - 1)));
  }
  std::string textAt(int column, int row) const {
    return session_->styledRow(row - 1).at(static_cast<size_t>(column - 1)).text;
  }
  // Polls until the row reads `text` exactly.
  bool waitForRow(int index, const std::string& text) const {
    const auto deadline = std::chrono::steady_clock::now() + platform::testing::kDefaultWait;
    while (row(index) != text) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  bool typeUntilRow(std::initializer_list<std::string_view> keys, int index, const std::string& text) {
    session_->sendKeys(keys);
    return waitForRow(index, text);
  }

  // Esc, answered Y: the installer is canceled, and says so on the
  // terminal it gives back.
  void cancelWithEscAndYes() {
    ASSERT_TRUE(typeUntilRow({"Escape"}, 25, kExitQuestion)) << screenText();
    session_->sendKeys({"y", "Enter"});
    expectEnded(1);
    EXPECT_EQ(row(1), kCanceledLine) << screenText();
  }

  // A stand-in for the Ferrova installer on drive A: a script that records
  // its $0, its argument count and its working directory, and exits 7.
  void writeFerrova(const std::string& name, bool executable) const {
    const fs::path program = driveA_ / name;
    scratch_.write(fs::relative(program, scratch_.path()).string(),
                   "#!/bin/sh\nprintf '%s\\n%s\\n%s\\n' \"$0\" \"$#\" \"$(pwd)\" > \"" + record_.string() +
                       "\"\nexit 7\n");
    if (executable)
      fs::permissions(program, fs::perms::owner_exec | fs::perms::group_exec, fs::perm_options::add);
  }
  std::string recorded() const { return scratch_.read(record_.filename().string()); }

  // The program has ended with `status`; the shell is still where it
  // started the program, and the terminal works as before.
  void expectEnded(int status) const {
    std::optional<ShellReport> report = platform::testing::waitForShellReport(*session_);
    ASSERT_TRUE(report) << screenText();
    EXPECT_EQ(report->status, status) << screenText();
    EXPECT_EQ(report->workingDirectory, startDirectory_.string());
    platform::testing::expectTerminalGivenBack(*session_, *report);
  }

  platform::testing::ScratchDirectory scratch_;
  const fs::path driveA_ = scratch_.path() / "A";
  const fs::path driveC_ = scratch_.path() / "C";
  const fs::path record_ = scratch_.path() / "record";
  fs::path startDirectory_ = driveC_;
  std::string driveMap_ = "A=" + driveA_.string() + ",C=" + driveC_.string();
  std::unique_ptr<TmuxSession> session_;
};

// --- The start screen ---------------------------------------------------

struct StartScreenCase {
  const char* name;
  const char* arguments;
  const char* environment;
  bool mono;
  ColourDepth depth;
};

TEST_F(InstallerInTerminal, StartScreenInColourAndInMonochrome) {
  const StartScreenCase cases[] = {
      {"colour", "", "", false, kSessionDepth},
      {"option -b&w", "\"-b&w\"", "", true, kSessionDepth},
      {"option in capitals", "\"-B&W\"", "", true, kSessionDepth},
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

  // 2 is taken (the message goes with that key), Enter runs it.
  ASSERT_TRUE(typeUntilRow({"2"}, 25, kMenuHint)) << screenText();
  EXPECT_EQ(textAt(4, 22), "2");
  ASSERT_TRUE(type({"Enter"}, " This installation type is not available yet ")) << screenText();
  EXPECT_EQ(row(25), kMenuHint);
  session_->sendKeys({"Enter"});
  expectEnded(0);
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
