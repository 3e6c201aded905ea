// For tests that run the real fiximp in a pseudo-terminal: the program in a
// scratch directory (printer file PRN.OUT), keys typed as a user types
// them, the pane read back, and the terminal checked after the end.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fiximp/spec/import_spec.h"
#include "fiximp/spec/spec_file_format.h"
#include "platform/testing/scratch_directory.h"
#include "platform/testing/shell_report.h"
#include "platform/testing/tmux_session.h"

namespace fiximp::testing {

inline std::string encodedSpec(const ImportSpec& spec) {
  const std::vector<uint8_t> bytes = encodeSpecFile(spec);
  return std::string(bytes.begin(), bytes.end());
}

// A printed listing of `specName`: its header up to the clock's date and
// time, then everything behind "PAGE   1" exactly `rest`.
inline void expectListing(const std::string& printed, const std::string& specName,
                          const std::string& rest) {
  const std::string header = "Spec File: " + specName + "     <";
  ASSERT_EQ(printed.substr(0, header.size()), header) << printed;
  const size_t end = printed.find("PAGE   1");
  ASSERT_NE(end, std::string::npos) << printed;
  EXPECT_EQ(printed.substr(end + 8), rest);
}

class FiximpInTerminal : public ::testing::Test {
 protected:
  // Starts fiximp in dir_ (its files written first) and waits for its
  // banner. Afterwards the shell shows the exit status and the terminal's
  // modes, then stays so that the pane can be read.
  void startFiximp() {
    if (!platform::testing::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    session_ = std::make_unique<platform::testing::TmuxSession>(
        platform::testing::reportingShell(dir_.path().string(), "DOS_PRN=PRN.OUT \"" FIXIMP_BINARY "\""));
    ASSERT_TRUE(session_->started());
    ASSERT_TRUE(session_->waitFor("Release 3.0")) << session_->screenText();
  }

  bool type(std::initializer_list<std::string_view> keys, std::string_view shown) {
    session_->sendKeys(keys);
    return session_->waitFor(shown);
  }
  std::string row(int index) const { return session_->screen().at(static_cast<size_t>(index)); }
  std::string cursor() const { return session_->paneFormat("#{cursor_y},#{cursor_x}"); }

  // The text of the reverse-video cells of a row.
  std::string reverseText(int index) const {
    std::string text;
    for (const platform::testing::StyledCell& cell : session_->styledRow(index))
      if (cell.reverse) text += cell.text;
    return text;
  }

  // Exit from the menu, then the shell finds its terminal as it was.
  void exitAndExpectTerminalGivenBack() {
    session_->sendKeys({"e"});
    ASSERT_TRUE(session_->waitFor("End Spec Editor")) << session_->screenText();
    std::optional<platform::testing::ShellReport> report = platform::testing::waitForShellReport(*session_);
    ASSERT_TRUE(report) << session_->screenText();
    EXPECT_EQ(report->status, 0);
    EXPECT_EQ(report->workingDirectory, dir_.path().string());
    platform::testing::expectTerminalGivenBack(*session_, *report);
  }

  platform::testing::ScratchDirectory dir_;
  std::unique_ptr<platform::testing::TmuxSession> session_;
};

}  // namespace fiximp::testing
