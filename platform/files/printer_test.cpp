/*
 * Runs PrinterStream against real files, shell commands and a PATH made up for the test, with
 * DOS_PRN choosing the target. Several tests send one short listing through open, write and
 * printf, then close the job before they read back what arrived. The failure cases accept an error
 * from whichever step reports it, and look only for a fragment of errorText().
 */
#include "platform/files/printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/testing/drive_sandbox.h"
#include "platform/testing/scoped_env.h"

namespace platform {
namespace {

using testing::DriveSandbox;
using testing::ScopedEnv;

// A listing line with box drawing and an arrow, a tab and a page end.
constexpr const char kListing[] = "\xC9\xCD\xBB Spec\n\x10 Field\t1\n\f";
// The code page 437 bytes turn into UTF-8 box drawing and an arrow, each '\n' gains a CR, and the
// tab and the form feed pass through as they are.
constexpr const char kPrinted[] = "╔═╗ Spec\r\n► Field\t1\r\n\f";

// Stops at the first step that fails and leaves closing to the caller, so that a test can check
// the result of close by itself.
bool printListing(PrinterStream& printer) {
  return printer.open() && printer.write(kListing) && printer.printf("Page %d\n", 2);
}

TEST(Printer, FileIsAppendedWithCrLfAndUtf8) {
  DriveSandbox box;
  ScopedEnv prn("DOS_PRN", box.path("listing.txt"));
  // The second job opens the same file afresh; finding both jobs in it afterwards shows that open
  // appends and does not truncate.
  for (int job = 0; job < 2; ++job) {
    PrinterStream printer;
    ASSERT_TRUE(printListing(printer)) << printer.errorText();
    EXPECT_TRUE(printer.close()) << printer.errorText();
    EXPECT_FALSE(printer.isOpen());
    EXPECT_EQ(printer.fileName(), box.path("listing.txt"));
  }
  std::string job = std::string(kPrinted) + "Page 2\r\n";
  EXPECT_EQ(box.readFile("listing.txt"), job + job);
}

TEST(Printer, CommandReceivesTheOutput) {
  DriveSandbox box;
  ScopedEnv prn("DOS_PRN", "|cat > piped.txt");
  PrinterStream printer;
  ASSERT_TRUE(printListing(printer)) << printer.errorText();
  EXPECT_TRUE(printer.close()) << printer.errorText();
  EXPECT_EQ(box.readFile("piped.txt"), std::string(kPrinted) + "Page 2\r\n");
  // Stays empty although the command itself wrote a file: the stream's own target was the command.
  EXPECT_EQ(printer.fileName(), "");
}

TEST(Printer, FailuresAreReported) {
  DriveSandbox box;
  // Exit status 127 is how a shell reports a command it cannot find. In the kill case $$ is the
  // shell's own process id, so the shell dies of the signal and has no exit status to report.
  struct Case {
    const char* target;
    const char* message;  // part of errorText()
  } cases[] = {
      {"/dev/full", "No space left on device"},
      {"|exit 3", "failed with exit status 3"},
      {"|echo no printer here >&2; exit 1", "exit status 1: no printer here"},
      {"|no-such-spooler-command", "exit status 127"},
      {"|kill -9 $$", "ended by signal 9"},
      {"nodir/listing.txt", "No such file or directory"},
      {"|", "names no command"},
      {"|  ", "names no command"},
  };
  for (const auto& c : cases) {
    ScopedEnv prn("DOS_PRN", c.target);
    PrinterStream printer;
    bool printed = printListing(printer);
    // close() stands first so that && cannot skip it after a failed step; a command's exit status
    // is known only once the command has ended.
    printed = printer.close() && printed;
    EXPECT_FALSE(printed) << c.target;
    EXPECT_NE(printer.errorText().find(c.message), std::string::npos)
        << c.target << ": " << printer.errorText();
  }
}

TEST(Printer, CommandThatStopsReadingIsAWriteError) {
  DriveSandbox box;
  ScopedEnv prn("DOS_PRN", "|true");
  PrinterStream printer;
  ASSERT_TRUE(printer.open());
  std::string page(4096, 'x');
  bool written = true;
  // 64 pages of 4096 bytes make 262144 bytes, so the pipe's buffer cannot swallow the whole output
  // and hide that nobody reads it.
  for (int i = 0; i < 64 && written; ++i) written = printer.write(page);  // more than a pipe holds
  EXPECT_FALSE(printer.close());
  // This is the system's text for EPIPE. Reaching this line also shows that SIGPIPE did not end
  // the process.
  EXPECT_NE(printer.errorText().find("Broken pipe"), std::string::npos) << printer.errorText();
}

TEST(Printer, DefaultIsTheSpoolerElsePrnTxt) {
  DriveSandbox box;
  ScopedEnv prn("DOS_PRN", nullptr);
  box.makeDirectory("bin");
  // With only the sandbox's bin on the PATH, a spooler installed on the host cannot take the job.
  // The scripts therefore call cat by its full path.
  ScopedEnv path("PATH", box.path("bin"));
  {
    PrinterStream printer;
    ASSERT_TRUE(printer.open()) << printer.errorText();
    EXPECT_TRUE(printer.write("one\n") && printer.close());
    EXPECT_EQ(box.readFile("PRN.TXT"), "one\r\n");
  }
  // A spooler on the PATH takes the job; "lpr" before "lp".
  box.makeFile("bin/lp", "#!/bin/sh\nexec /bin/cat > \"$0.job\"\n");
  // $0 is the path the script was started as, so each spooler leaves its job beside itself, which
  // tells the two apart.
  box.makeFile("bin/lpr", "#!/bin/sh\nexec /bin/cat > \"$0.job\"\n");
  ::chmod(box.path("bin/lp").c_str(), 0755);
  {
    PrinterStream printer;
    ASSERT_TRUE(printer.open() && printer.write("two\n") && printer.close()) << printer.errorText();
    EXPECT_EQ(box.readFile("bin/lp.job"), "two\r\n");  // lpr is not executable
  }
  ::chmod(box.path("bin/lpr").c_str(), 0755);
  {
    PrinterStream printer;
    ASSERT_TRUE(printer.open() && printer.write("three\n") && printer.close())
        << printer.errorText();
    EXPECT_EQ(box.readFile("bin/lpr.job"), "three\r\n");
  }
}

TEST(Printer, WritingWhenNotOpenFails) {
  PrinterStream printer;
  EXPECT_FALSE(printer.write("x"));
  EXPECT_FALSE(printer.errorText().empty());
}

}  // namespace
}  // namespace platform
