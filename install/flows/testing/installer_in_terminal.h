// The real installer in a pseudo-terminal, for end-to-end tests: keys typed
// as a user types them, the pane read back with its colours, drives mapped
// to scratch directories, and after every end the exit status, the shell's
// working directory and the terminal checked.
#pragma once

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

#include "platform/terminal/terminal_style.h"
#include "platform/testing/scratch_directory.h"
#include "platform/testing/shell_report.h"
#include "platform/testing/tmux_session.h"

namespace install::testing {

namespace fs = std::filesystem;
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
constexpr const char* kNotReady = " Drive A is not ready : E)xit or R)etry? ";
// " Install canceled " from column 2, left on the terminal (trailing blank cut).
constexpr const char* kCanceledLine = "  Install canceled";

// Row 25 with a hint on the left and an error message ending at column 79,
// as the pane shows it (trailing blanks cut).
inline std::string statusRow(std::string hint, std::string_view error) {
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

}  // namespace install::testing
