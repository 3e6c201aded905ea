// Appends that end abnormally: the process dies right after each write
// call in turn, or is killed by a real signal in the middle of a long
// append, or a write of the last block reaches the disk only in part. The
// table must then open, hold every record it held before and those that
// were committed, each as it was appended, and take further appends.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "fiximp/table/field_encoding.h"
#include "fiximp/table/table.h"
#include "fiximp/table/table_header.h"
#include "fiximp/table/table_reading.h"
#include "fiximp/table/table_test_support.h"
#include "platform/testing/drive_sandbox.h"
#include "platform/testing/dying_file_seam.h"
#include "platform/text/byte_order.h"

namespace fiximp {
namespace {

using namespace std::chrono_literals;
using namespace testing;
using platform::testing::DyingFileSeam;

constexpr long kOldRecords = 100;  // blocks of 31, 31, 31 and 7 records

// Runs `body` in a child process; its exit status, or 128 + the signal
// that ended it.
int statusOf(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

pid_t startChild(const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  return pid;
}

// The header's record count as the file holds it now.
long countOnDisk(const std::string& path) {
  std::vector<uint8_t> bytes(header_layout::fixedPartSize);
  std::ifstream(path, std::ios::binary)
      .read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const uint8_t* count = bytes.data() + header_layout::recordCount;
  return static_cast<long>(platform::byte_order::loadLe32(count));
}

class TableCrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TableHandle* table = createExample("sales");
    appendExampleRecords(table, kOldRecords);
    ASSERT_EQ(closeTable(table), 0);
    old = fileBytes(sandbox.path("sales.db"));
  }

  // What the table holds after the crash: the old records and those that
  // were committed; and it takes appends again.
  void expectSoundTable(long atLeast, long& count) {
    ASSERT_EQ(exampleRecordsProblem("sales", count), "");
    EXPECT_GE(count, atLeast);
    TableHandle* table = openTable("sales");
    ASSERT_NE(table, nullptr);
    appendExampleRecords(table, 40);
    ASSERT_EQ(closeTable(table), 0);
    long after = 0;
    ASSERT_EQ(exampleRecordsProblem("sales", after), "");
    EXPECT_EQ(after, count + 40);
  }

  platform::testing::DriveSandbox sandbox;
  std::vector<uint8_t> old;
};

struct DyingCase {
  const char* what;
  std::chrono::milliseconds commitInterval;
  int records;
};

// Whether the header's last block links on (the file as a commit leaves it
// between the last block and the header). Readers other than this library
// know nothing of such a state, so it must be rare.
bool lastBlockLinksOn(const std::vector<uint8_t>& file) {
  TableHeader header;
  decodeFixedPart(file, header);
  if (header.recordCount == 0) return false;
  size_t at = header.headerSize + (header.lastBlock - 1u) * static_cast<size_t>(header.blockBytes());
  return platform::byte_order::loadLe16(file.data() + at) != 0;
}

// Every write call of an append is the last one the process makes, in
// turn, until the append gets through to the end.
TEST_F(TableCrashTest, EveryWriteOfAnAppendMayBeTheLast) {
  const DyingCase cases[] = {
      {"a commit at every added block", 0ms, 400},
      {"one commit at close, of three runs of blocks", 1h, 4500},
  };
  for (const DyingCase& c : cases) {
    long committed = kOldRecords;
    bool linkedOn = false;
    for (int dieAfter = 1;; ++dieAfter) {
      SCOPED_TRACE(std::string(c.what) + ", dying after write " + std::to_string(dieAfter));
      writeBytes(sandbox.path("sales.db"), old);
      const int status = statusOf(startChild([&] {
        DyingFileSeam seam(dieAfter);
        platform::ScopedFileSeam scoped(seam);
        setTableCommitInterval(c.commitInterval);
        TableHandle* table = openTable("sales");
        if (!table) return 1;
        appendExampleRecords(table, c.records);
        return closeTable(table) == 0 ? 0 : 2;
      }));
      ASSERT_TRUE(status == 0 || status == DyingFileSeam::kDiedStatus) << status;
      // The old last block is rewritten only right before the header.
      const long countBefore = countOnDisk(sandbox.path("sales.db"));
      if (linkedOn) {
        EXPECT_GT(countBefore, committed) << "the header did not follow the last block";
      }
      linkedOn = lastBlockLinksOn(fileBytes(sandbox.path("sales.db")));
      long count = 0;
      // Each commit keeps what it committed: the count never goes back.
      expectSoundTable(committed, count);
      committed = count;
      if (status == 0) {
        EXPECT_EQ(count, kOldRecords + c.records);
        break;
      }
    }
  }
}

TEST_F(TableCrashTest, ASignalInTheMiddleOfALongAppendKeepsTheTable) {
  for (int signal : {SIGKILL, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    writeBytes(sandbox.path("sales.db"), old);
    const pid_t child = startChild([] {
      setTableCommitInterval(5ms);
      TableHandle* table = openTable("sales");
      if (!table) return 1;
      appendExampleRecords(table, 400000);
      return closeTable(table) == 0 ? 0 : 2;
    });
    // Killed once commits have begun to show on disk.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    long seen = kOldRecords;
    while (seen < kOldRecords + 20000 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(1ms);
      seen = countOnDisk(sandbox.path("sales.db"));
    }
    ::kill(child, signal);
    ASSERT_EQ(statusOf(child), 128 + signal) << "the append was over before the signal";
    long count = 0;
    expectSoundTable(seen, count);
    EXPECT_LT(count, kOldRecords + 400000);
  }
}

// The last block's write reached the disk in part only, the header not at
// all: the records the header counts are the same in either image.
TEST_F(TableCrashTest, ALastBlockWrittenInPartRollsBack) {
  TableHandle* table = openTable("sales");
  appendExampleRecords(table, 40);  // block 4 filled, block 5 added
  ASSERT_EQ(closeTable(table), 0);
  const std::vector<uint8_t> full = fileBytes(sandbox.path("sales.db"));
  const size_t lastBlock = 209 + 3 * 1024;
  for (size_t from : {size_t{0}, size_t{512}}) {
    SCOPED_TRACE("new bytes from " + std::to_string(from) + " to " + std::to_string(from + 512));
    std::vector<uint8_t> torn = full;
    std::copy(old.begin(), old.begin() + header_layout::fixedPartSize, torn.begin());
    std::copy(old.begin() + static_cast<std::ptrdiff_t>(lastBlock),
              old.begin() + static_cast<std::ptrdiff_t>(lastBlock + 1024),
              torn.begin() + static_cast<std::ptrdiff_t>(lastBlock));
    std::copy(full.begin() + static_cast<std::ptrdiff_t>(lastBlock + from),
              full.begin() + static_cast<std::ptrdiff_t>(lastBlock + from + 512),
              torn.begin() + static_cast<std::ptrdiff_t>(lastBlock + from));
    writeBytes(sandbox.path("sales.db"), torn);
    long count = 0;
    expectSoundTable(kOldRecords, count);
    EXPECT_EQ(count, kOldRecords);
  }
}

}  // namespace
}  // namespace fiximp
