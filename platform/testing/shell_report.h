// A full-screen program run in a pane by a wrapping shell that reports how
// it ended and what it left behind: the exit status, the shell's working
// directory, and the terminal's modes (stty -a), then "shell done". The
// shell stays afterwards, so the pane can be read.
//
//   TmuxSession session(reportingShell(dir, "DOS_PRN=PRN.OUT \"" FIXIMP_BINARY "\""));
//   ...
//   std::optional<ShellReport> report = waitForShellReport(session);
//   ASSERT_TRUE(report) << session.screenText();
//   EXPECT_EQ(report->status, 0);
//   expectTerminalGivenBack(session, *report);
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include "platform/testing/tmux_session.h"

namespace platform::testing {

// `command` (shell words without single quotes) run by bash in
// `directory` (a path without quotes), followed by the report.
inline std::string reportingShell(const std::string& directory, const std::string& command) {
  return "bash -c 'cd \"" + directory + "\" && " + command +
         "; echo \"exit=$?\"; echo \"pwd=$(pwd)\"; stty -a; echo shell done; sleep 60'";
}

struct ShellReport {
  int status = -1;
  std::string workingDirectory;
  bool canonical = false;  // stty shows icanon, not -icanon
  bool echo = false;       // stty shows echo, not -echo
};

// Waits for the report and reads it from the pane; nullopt when it did not
// come.
inline std::optional<ShellReport> waitForShellReport(const TmuxSession& session) {
  if (!session.waitFor("shell done")) return std::nullopt;
  ShellReport report;
  bool sawStatus = false;
  std::istringstream lines(session.screenText());
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("exit=")) {
      report.status = std::atoi(line.c_str() + 5);
      sawStatus = true;
    } else if (line.starts_with("pwd=")) {
      report.workingDirectory = line.substr(4);
    }
    std::istringstream words(line);
    for (std::string word; words >> word;) {
      report.canonical = report.canonical || word == "icanon";
      report.echo = report.echo || word == "echo";
    }
  }
  if (!sawStatus) return std::nullopt;
  return report;
}

// The terminal is as the shell needs it: line editing and echo on, the
// normal screen back, the cursor shown.
inline void expectTerminalGivenBack(const TmuxSession& session, const ShellReport& report) {
  EXPECT_TRUE(report.canonical && report.echo) << session.screenText();
  EXPECT_EQ(session.paneFormat("#{alternate_on}"), "0");
  EXPECT_EQ(session.paneFormat("#{cursor_flag}"), "1");
}

}  // namespace platform::testing
