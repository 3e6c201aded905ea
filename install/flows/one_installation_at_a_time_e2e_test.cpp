// Installations that meet other programs, from sets of directories and of
// floppy images, in real pseudo-terminals: a second installer into the
// directory that another is installing into is refused before it copies
// anything, and a reinstallation over a table that a real fiximp import is
// appending to is refused before a byte of the table changes, the import
// going on to its end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "install/flows/testing/disk_edits.h"
#include "platform/testing/program_run.h"

namespace install {
namespace {

namespace fs = std::filesystem;
using platform::testing::TmuxSession;
using testing::DiskKind;
using testing::EditedDisks;
using testing::filesBelow;
using testing::kOptionalMenu;

class OneInstallationAtATime : public EditedDisks {
 protected:
  // Runs the next steps in the other installer's pane.
  void switchInstaller(std::unique_ptr<TmuxSession>& other) { std::swap(session_, other); }
};

TEST_P(OneInstallationAtATime, ASecondInstallerIntoTheSameDirectoryIsRefused) {
  ASSERT_NO_FATAL_FAILURE(buildSet());
  ASSERT_NO_FATAL_FAILURE(startInstaller());
  ASSERT_NO_FATAL_FAILURE(answerUpToTheProductDirectory());
  ASSERT_TRUE(type({"Enter"}, "To properly install Tangrim")) << screenText();
  const std::map<std::string, std::string> before = filesBelow(driveC_);

  std::unique_ptr<TmuxSession> first;
  switchInstaller(first);
  ASSERT_NO_FATAL_FAILURE(startInstaller());
  ASSERT_NO_FATAL_FAILURE(answerUpToTheProductDirectory());
  session_->sendKeys({"Enter"});
  expectEnded(1);
  EXPECT_EQ(row(1), " Directory C:\\TGRM35 is in use by another installation") << screenText();
  EXPECT_EQ(row(2), "  Hard Disk installation canceled") << screenText();
  EXPECT_TRUE(filesBelow(driveC_) == before) << "the second installer changed files";

  switchInstaller(first);
  session_->sendKeys({"1", "Enter"});
  insertDisksUntil(kOptionalMenu);
  ASSERT_NO_FATAL_FAILURE(finishFromTheMenu(true));
  expectProductInstalled("KAVRO.SOR");
}

// The import's source is a FIFO that the test writes, so the import holds
// its table (and the table library's lock on it) for as long as the test
// keeps the FIFO open.
class TableBeingAppendedTo : public OneInstallationAtATime {
 protected:
  static constexpr const char* kSpecText =
      "Table Name:       CUSTOMER\n"
      "Action:           Append\n"
      "Source File Name: CUST.TXT\n"
      "Record Length:    54\n"
      "Field: \"Customer No\"  N    1   4\n"
      "Field: Name           A24  5   24\n"
      "Field: City           A16  29  16\n"
      "Field: Since          D    45  10\n";

  static std::string record(int number, const std::string& name) {
    std::string line = std::to_string(number) + name;
    line.resize(28, ' ');
    line += "Milbrook        3/14/1991\n";
    return line;
  }

  // Opens the FIFO for writing once the import has opened it for reading.
  int openSource() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      const int fd = ::open((package() / "CUST.TXT").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        ::fcntl(fd, F_SETFL, 0);
        return fd;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

  // Whether another program holds the table's lock, as the import does.
  bool tableHeld() const {
    const int fd = ::open((package() / "CUSTOMER.DB").c_str(), O_RDONLY | O_CLOEXEC);
    const bool held = fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (fd >= 0) ::close(fd);
    return held;
  }
  bool waitUntilTableHeld() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!tableHeld())
      if (std::chrono::steady_clock::now() >= deadline) return false;
      else std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return true;
  }

  fs::path package() const { return driveC_ / "TGRM35/KELPIN"; }

  void installOrvanel(const std::string& until) {
    ASSERT_TRUE(type({"1", "Enter"}, " Please enter the path in which to install Orvanel :")) << screenText();
    session_->sendKeys({"Enter"});
    insertDisksUntil(until);
  }
};

TEST_P(TableBeingAppendedTo, IsNeverReplacedAndTheImportEndsWhole) {
  ASSERT_NO_FATAL_FAILURE(buildSet());
  ASSERT_NO_FATAL_FAILURE(startInstaller());
  installProductTo("1", "1");
  ASSERT_NO_FATAL_FAILURE(installOrvanel(" Orvanel installation completed "));
  ASSERT_TRUE(type({"Enter"}, kOptionalMenu)) << screenText();

  scratch_.write("customer_spec.txt", kSpecText);
  const platform::testing::Outcome spec = platform::testing::runProgram(
      SPECTEXT_BINARY, {"write", (scratch_.path() / "customer_spec.txt").string(), "CUST.SPC"},
      {.directory = package()});
  ASSERT_EQ(spec.status, 0) << spec.err;
  ASSERT_EQ(::mkfifo((package() / "CUST.TXT").c_str(), 0600), 0);
  platform::testing::StartedChild import =
      platform::testing::startProgram(FIXIMP_BINARY, {"CUST.SPC"}, {.directory = package()});
  const int source = openSource();
  ASSERT_GE(source, 0) << "the import never opened its source";
  const std::string firstRecords = record(2001, "Pell Books") + record(2002, "Quarry Lane Ltd");
  ASSERT_EQ(::write(source, firstRecords.data(), firstRecords.size()), static_cast<ssize_t>(firstRecords.size()));
  ASSERT_TRUE(waitUntilTableHeld()) << "the import never held its table";

  ASSERT_NO_FATAL_FAILURE(installOrvanel("File C:CUSTOMER.DB is in use by another program"));
  expectEnded(1);
  EXPECT_EQ(row(1), " File C:CUSTOMER.DB is in use by another program") << screenText();
  EXPECT_EQ(row(2), "  Orvanel installation canceled") << screenText();

  const std::string lastRecord = record(2003, "Rook & Tanner");
  ASSERT_EQ(::write(source, lastRecord.data(), lastRecord.size()), static_cast<ssize_t>(lastRecord.size()));
  ::close(source);
  const platform::testing::Outcome imported = import.finish();
  EXPECT_EQ(imported.status, 0) << imported.out << imported.err;
  EXPECT_NE(imported.out.find("    3 Records Imported\n    0 Errors Detected"), std::string::npos) << imported.out;

  const platform::testing::Outcome table =
      platform::testing::runProgram(TABREAD_BINARY, {"--csv", "CUSTOMER"}, {.directory = package()});
  ASSERT_EQ(table.status, 0) << table.err;
  for (const char* name : {"Harlan Supply", "Osterby & Sons", "Wren Office Goods", "Pell Books", "Quarry Lane Ltd",
                           "Rook & Tanner"})
    EXPECT_NE(table.out.find(name), std::string::npos) << name << " is missing:\n" << table.out;
  EXPECT_FALSE(fs::exists(package() / "ORVANEL.TXT.$$$")) << "scratch files left";
  for (const auto& entry : fs::directory_iterator(package()))
    EXPECT_EQ(entry.path().filename().string().find("$$$"), std::string::npos) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(BothKindsOfSet, OneInstallationAtATime,
                         ::testing::Values(DiskKind::Directories, DiskKind::Images), testing::kindName);
INSTANTIATE_TEST_SUITE_P(BothKindsOfSet, TableBeingAppendedTo,
                         ::testing::Values(DiskKind::Directories, DiskKind::Images), testing::kindName);

}  // namespace
}  // namespace install
