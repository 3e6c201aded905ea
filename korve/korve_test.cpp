// runKorve on real files in a scratch directory, with faults and short reads
// injected through the file seam.
#include "korve/korve.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/file_seam.h"
#include "platform/testing/drive_sandbox.h"
#include "platform/testing/faulty_file_seam.h"

namespace korve {
namespace {

namespace fs = std::filesystem;

// Collects the report; can be made to fail from its Nth write on.
class StringSink : public ReportSink {
 public:
  // Writes are counted from 1; the default 0 means that no write fails.
  explicit StringSink(int failFromWrite = 0) : failFrom_(failFromWrite) {}
  bool write(std::string_view text) override {
    ++writes_;
    // A refused write is counted but its text is dropped, so writes() shows whether the program
    // tried again after a failure.
    if (failFrom_ != 0 && writes_ >= failFrom_) return false;
    text_ += text;
    return true;
  }
  std::string failureText() const override { return std::strerror(ENOSPC); }
  const std::string& text() const { return text_; }
  int writes() const { return writes_; }

 private:
  int failFrom_;
  int writes_ = 0;
  std::string text_;
};

// Delivers every read in short, uneven pieces, as a pipe may.
class ShortReadSeam : public platform::FileSeam {
 public:
  ssize_t read(int fd, void* buffer, size_t count) override {
    // Gives 1237, 2474, 3711, 4948, 6185, 2423 and so on. The piece is at least 1237, never 0,
    // since a read of 0 bytes would look like the end of the file.
    piece_ = piece_ % 4999 + 1237;
    return FileSeam::read(fd, buffer, std::min(count, piece_));
  }

 private:
  size_t piece_ = 0;
};

const std::string kHeading =
    "\nKORVE    -    Cyclic checksum program   -    Version 3\n\n"
    "\n\nFILE NAME\t\t\tCYCLIC SUM\t\tFILE LENGTH\n";

// The start of a file line as the report prints it: the name padded to 32 columns, with at least
// one space after a longer name. "ff.bin" gets 26 spaces, a 33-character name gets one.
std::string pad(const std::string& name) {
  return "\n" + name + std::string(32 - std::min<size_t>(31, name.size()), ' ');
}

// Each test runs in a scratch directory that is the working directory and C:.
class KorveRunTest : public ::testing::Test {
 protected:
  static void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }

  // Runs KORVE on the names; returns the report, sets status.
  std::string run(std::vector<std::string> names) {
    // runKorve takes args[0] as the program name, so the files must start at args[1].
    names.insert(names.begin(), "KORVE");
    StringSink out, diagnostics;
    status_ = runKorve(names, out, diagnostics);
    EXPECT_EQ(diagnostics.text(), "");
    return out.text();
  }

  platform::testing::DriveSandbox sandbox_;
  // Starts at a value that is no exit status, so a test that forgets to run anything cannot pass
  // by chance.
  int status_ = -1;
};

TEST_F(KorveRunTest, WithoutArgumentsPrintsTheUsageAlone) {
  StringSink out, diagnostics;
  const std::vector<std::string> args = {"/opt/tangrim/bin/KORVE"};
  EXPECT_EQ(runKorve(args, out, diagnostics), kExitAllSummed);
  EXPECT_EQ(out.text(), usageText("KORVE"));
}

// Only the exact single arguments are front doors; anything else names files.
TEST_F(KorveRunTest, HelpAndVersionAloneAnswerEverythingElseIsAFile) {
  for (const std::string& door : {std::string("--help"), std::string("--version")}) {
    StringSink out, diagnostics;
    EXPECT_EQ(runKorve(std::vector<std::string>{"KORVE", door}, out, diagnostics), kExitAllSummed);
    const std::string expected =
        door == "--help" ? "usage: KORVE FILE...\n" : "KORVE (Tangrim utilities) ";
    // rfind from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(out.text().rfind(expected, 0), 0u) << out.text();
    EXPECT_EQ(out.text().find(kHeading), std::string::npos);
    // Help and version must report a failed write too, not exit with 0.
    StringSink failing(1);
    EXPECT_EQ(runKorve(std::vector<std::string>{"KORVE", door}, failing, diagnostics),
              kExitOutputFailed);
  }
  writeFile("a", "x");
  // One list differs in case, the other has a second argument; both must produce a normal report
  // in which the option is a file that cannot be opened.
  for (const std::vector<std::string>& names : {std::vector<std::string>{"--HELP"},
                                                std::vector<std::string>{"--help", "a"}}) {
    const std::string report = run(names);
    EXPECT_EQ(report.rfind(kHeading, 0), 0u) << names[0];
    EXPECT_NE(report.find(pad(names[0]) + std::string(platform::kCannotOpenText)), std::string::npos)
        << report;
    EXPECT_EQ(status_, kExitFileFailed);
  }
}

TEST_F(KorveRunTest, ReportsEveryKindOfFileByteForByte) {
  writeFile("empty.bin", "");
  // 0x81 is 129 at rotation 0. In two.bin the second byte is rotated by one to 0x03, which gives
  // 129 + 3 = 132.
  writeFile("one.bin", "\x81");
  writeFile("two.bin", "\x81\x81");
  // The second byte is rotated to 2, so the sum is 3. The name is wider than the column and gets a
  // single space after it.
  writeFile("a_name_longer_than_the_column.dat", "\x01\x01");
  fs::create_directory("subdir");
  const std::string report = run({"empty.bin", "one.bin", "missing.bin", "two.bin", "subdir",
                                  "a_name_longer_than_the_column.dat", "*.nomatch"});
  // The totals are 129 + 132 + 3 = 264 over 1 + 2 + 2 = 5 bytes; the files that cannot be opened
  // add nothing. The pattern is taken as a plain name, since KORVE expands no wildcards.
  EXPECT_EQ(report, kHeading +
                        "\nempty.bin                       0000\t\t\t0"
                        "\none.bin                         0129\t\t\t1"
                        "\nmissing.bin                     ***Cannot open***"
                        "\ntwo.bin                         0132\t\t\t2"
                        "\nsubdir                          ***Cannot open***"
                        "\na_name_longer_than_the_column.dat 0003\t\t\t2"
                        "\n*.nomatch                       ***Cannot open***"
                        "\n\nGrand Totals\t\t\t0264\t\t\t5"
                        "\n\nEnd of program");
  EXPECT_EQ(status_, kExitFileFailed);
}

TEST_F(KorveRunTest, AllFilesSummedGivesStatusZeroAndOrderFreeTotals) {
  // Longer than one block, so the totals also cover a file summed in several pieces.
  writeFile("a", std::string(40000, '\x5a'));
  writeFile("b", "xyz");
  const std::string forward = run({"a", "b"});
  EXPECT_EQ(status_, kExitAllSummed);
  const std::string backward = run({"b", "a"});
  const auto totals = [](const std::string& r) { return r.substr(r.find("Grand")); };
  EXPECT_EQ(totals(forward), totals(backward));
}

TEST_F(KorveRunTest, SumOfTwoGigaOrMoreWrapsToNegativeDigits) {
  // 255 * 8,421,505 = 2,147,483,775, which is -2,147,483,521 as a signed value.
  writeFile("ff.bin", std::string(8421505, '\xff'));
  // Each of the last four digits is a remainder of the negative number and carries its own sign:
  // 3521 prints as -3-5-2-1.
  EXPECT_EQ(run({"ff.bin"}), kHeading + pad("ff.bin") + "-3-5-2-1\t\t\t8421505" +
                                 "\n\nGrand Totals\t\t\t-3-5-2-1\t\t\t8421505\n\nEnd of program");
}

TEST_F(KorveRunTest, FailedReadKeepsTheBlocksBeforeItAndTheRunGoesOn) {
  // Blocks of 0x01 sum to 255 per 8 bytes: 913,920 a block.
  writeFile("broken", std::string(2 * platform::kSumBlockSize + 100, '\x01'));
  writeFile("fine", "\x81");
  // The second read fails once; the reads of the next file succeed again.
  platform::testing::FaultyFileSeam seam(platform::testing::FaultyFileSeam::Call::Read, 2, EIO);
  platform::ScopedFileSeam scoped(seam);
  // The first block's 913,920 and the 129 of "fine" make 914,049, shown as 4049. The length is
  // 28,672 + 1.
  EXPECT_EQ(run({"broken", "fine"}), kHeading + pad("broken") + "I/O ERROR" + pad("fine") +
                                         "0129\t\t\t1" + "\n\nGrand Totals\t\t\t4049\t\t\t28673" +
                                         "\n\nEnd of program");
  // Without this the test would prove nothing if the fault had never been reached.
  EXPECT_TRUE(seam.fired());
  EXPECT_EQ(status_, kExitFileFailed);
}

TEST_F(KorveRunTest, FileThatCannotBeOpenedForReading) {
  writeFile("locked", "data");
  // The file exists and the open itself is refused, so this differs from a missing file and does
  // not depend on the permissions of the user who runs the test.
  platform::testing::FaultyFileSeam seam(platform::testing::FaultyFileSeam::Call::Open, 1, EACCES);
  platform::ScopedFileSeam scoped(seam);
  EXPECT_EQ(run({"locked"}), kHeading + pad("locked") + "***Cannot open***" +
                                 "\n\nGrand Totals\t\t\t0000\t\t\t0\n\nEnd of program");
  EXPECT_EQ(status_, kExitFileFailed);
}

// A linear congruential generator with a fixed seed: the bytes look irregular but are the same in
// every run. The 32-bit product wraps by design, and the shift skips the low bits, which have
// short periods.
std::string randomish(size_t size) {
  std::string bytes(size, '\0');
  uint32_t x = 12345;
  for (auto& c : bytes) c = static_cast<char>((x = x * 1103515245 + 12345) >> 23);
  return bytes;
}

TEST_F(KorveRunTest, ShortReadsSumTheSameAsFullOnes) {
  // The size is no multiple of the block size, so the last block is a partial one.
  writeFile("data", randomish(5 * platform::kSumBlockSize + 777));
  const std::string whole = run({"data"});
  ShortReadSeam seam;
  platform::ScopedFileSeam scoped(seam);
  EXPECT_EQ(run({"data"}), whole);
}

// Should the run not have read the FIFO to its end, reads the rest so that
// the writer can finish.
void releaseWriter(const char* fifo) {
  // O_NONBLOCK lets the open return at once even when no writer is there; a blocking open could
  // wait for ever.
  const int fd = ::open(fifo, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return;
  // Back to blocking reads, so that the loop below waits for the writer's data and ends when the
  // writer closes.
  fcntl(fd, F_SETFL, 0);
  char sink[4096];
  while (::read(fd, sink, sizeof sink) > 0) {
  }
  ::close(fd);
}

TEST_F(KorveRunTest, FifoSumsTheSameAsAFileWithItsBytes) {
  const std::string bytes = randomish(3 * platform::kSumBlockSize + 5);
  writeFile("data", bytes);
  const std::string fromFile = run({"data"});
  // The FIFO takes over the same name, so the two reports can be compared whole.
  fs::remove("data");
  ASSERT_EQ(mkfifo("data", 0600), 0) << std::strerror(errno);
  std::thread writer([&bytes] {
    const int fd = ::open("data", O_WRONLY);  // waits for the reader
    // Pieces of 1000 bytes do not line up with the blocks, so a block has to be gathered from
    // several writes.
    for (size_t at = 0; fd >= 0 && at < bytes.size(); at += 1000)
      if (::write(fd, bytes.data() + at, std::min<size_t>(1000, bytes.size() - at)) < 0) break;
    if (fd >= 0) ::close(fd);
  });
  const std::string fromFifo = run({"data"});
  // Must come before join: a writer still blocked in open or write would otherwise never end, and
  // the test would hang.
  releaseWriter("data");
  writer.join();
  EXPECT_EQ(fromFifo, fromFile);
}

TEST_F(KorveRunTest, OutputFailureStopsTheRunWithAMessage) {
  writeFile("a", "x");
  const std::vector<std::string> args = {"KORVE", "a", "a", "a"};
  // With three files the writes are the heading, two for each file (2 to 7), the totals (8) and
  // the end text (9).
  for (int failAt : {1, 2, 3, 8, 9}) {  // heading, a line, its result, totals, end
    StringSink out(failAt), diagnostics;
    EXPECT_EQ(runKorve(args, out, diagnostics), kExitOutputFailed) << "write " << failAt;
    EXPECT_EQ(out.writes(), failAt) << "nothing is written after the failure";
    EXPECT_EQ(diagnostics.text(), "KORVE: write error: No space left on device\n");
  }
  // The usage takes a separate path through runKorve and must report a failed write as well.
  StringSink out(1), diagnostics;
  const std::vector<std::string> usage = {"KORVE"};
  EXPECT_EQ(runKorve(usage, out, diagnostics), kExitOutputFailed);
}

}  // namespace
}  // namespace korve
