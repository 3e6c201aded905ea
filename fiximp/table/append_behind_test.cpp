// Appends written behind (writeAppendsBehind): the same table as writing
// at once, and a write that fails, found later, takes the table back to
// the append that met it. Kills and power cuts of such appends are in
// table_crash_test.cpp and table_power_cut_test.cpp.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "fiximp/table/record_slots.h"
#include "fiximp/table/table.h"
#include "fiximp/table/table_header.h"
#include "fiximp/table/table_reading.h"
#include "fiximp/table/table_test_support.h"
#include "platform/files/file_seam.h"
#include "platform/process/clock.h"
#include "platform/testing/drive_sandbox.h"
#include "platform/testing/faulty_file_seam.h"

namespace fiximp {
namespace {

using namespace testing;
using platform::testing::FaultyFileSeam;

// Over three runs of 1 MB: the example table holds 31 records a block.
constexpr long kRecords = 110000;
constexpr long kRecordsPerBlock = 31;

class AppendBehindTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::setClockForTesting(fixedClock); }
  void TearDown() override { platform::setClockForTesting(nullptr); }

  // The example table of `records` records, the appends written behind or
  // at once.
  std::vector<uint8_t> salesWritten(bool behind, long records) {
    TableHandle* table = createExample("sales");
    EXPECT_NE(table, nullptr);
    if (behind) writeAppendsBehind(table);
    appendExampleRecords(table, static_cast<int>(records));
    EXPECT_EQ(settleAppends(table), 0);
    EXPECT_EQ(closeTable(table), 0);
    return fileBytes(sandbox.path("sales.db"));
  }

  platform::testing::DriveSandbox sandbox;
};

TEST_F(AppendBehindTest, WritesTheSameTableAsWritingAtOnce) {
  for (long records : {20L, kRecords}) {
    SCOPED_TRACE(std::to_string(records) + " records");
    const std::vector<uint8_t> atOnce = salesWritten(false, records);
    EXPECT_EQ(salesWritten(true, records), atOnce);
  }
}

// What the file holds at each sync, and before each write of the header
// (at the start of the file): what a power cut may keep is decided there.
class SyncSnapshots : public platform::FileSeam {
 public:
  int fdatasync(int fd) override { return snapshotThen(fd, FileSeam::fdatasync(fd)); }
  int fsync(int fd) override { return snapshotThen(fd, FileSeam::fsync(fd)); }
  ssize_t write(int fd, const void* buffer, size_t count) override {
    if (::lseek(fd, 0, SEEK_CUR) == 0) snapshotThen(fd, 0);
    return FileSeam::write(fd, buffer, count);
  }
  std::vector<std::vector<uint8_t>> taken;

 private:
  int snapshotThen(int fd, int result) {
    struct stat info {};
    EXPECT_EQ(::fstat(fd, &info), 0);
    if (S_ISREG(info.st_mode))  // a directory's sync keeps no bytes
      taken.push_back(fileBytes("/proc/self/fd/" + std::to_string(fd)));
    return result;
  }
};

// The writer's runs are all in the file before a commit syncs it or writes
// its header: a power cut finds at each of those points what writing at
// once leaves, and between them pages of the same writes.
TEST_F(AppendBehindTest, EverySyncAndHeaderWriteFindsTheFileAsWritingAtOnce) {
  std::vector<std::vector<uint8_t>> snapshots[2];
  for (const bool behind : {false, true}) {
    SyncSnapshots seam;
    platform::ScopedFileSeam scoped(seam);
    salesWritten(behind, kRecords);
    snapshots[behind] = std::move(seam.taken);
  }
  ASSERT_GE(snapshots[false].size(), 2u);
  EXPECT_TRUE(snapshots[true] == snapshots[false]);
}

// Each write of creating the table, appending and closing fails in turn,
// once. The failure is found by a later append or by a settle (every 5,000
// appends here, or before the close); the table is then as the append that
// handed over the failed run left it, refused: the records before it, which
// is a whole number of blocks. The close writes them and nothing else.
TEST_F(AppendBehindTest, AFailedWriteTakesTheTableBackToTheAppendThatMetIt) {
  for (const int error : {ENOSPC, EIO}) {
    for (int failOn = 1;; ++failOn) {
      SCOPED_TRACE(std::string(std::strerror(error)) + ", write " + std::to_string(failOn));
      FaultyFileSeam seam(FaultyFileSeam::Call::Write, failOn, error);
      platform::ScopedFileSeam scoped(seam);
      TableHandle* table = createExample("sales");
      if (!table) {
        EXPECT_EQ(lastTableError, table_error::headerWrite);
        continue;
      }
      writeAppendsBehind(table);
      long kept = kRecords;
      for (long n = 1; n <= kRecords + 1; ++n) {
        const bool failed = n > kRecords ? settleAppends(table) != 0
                                         : appendBlankRecordBytes(table) == nullptr ||
                                               (n % 5000 == 0 && settleAppends(table) != 0);
        if (failed) {
          EXPECT_EQ(lastTableError, table_error::blockWrite);
          EXPECT_EQ(errno, error);
          kept = static_cast<long>(tableHeaderOf(table)->recordCount);
          EXPECT_LT(kept, n);
          EXPECT_EQ(kept % kRecordsPerBlock, 0) << kept;
          EXPECT_EQ(currentRecordNumber(table), static_cast<uint32_t>(kept));
          break;
        }
        if (n <= kRecords) {
          ASSERT_TRUE(putFieldText(table, 1, customer(n)));
        }
      }
      if (int closed = closeTable(table); closed != 0) {
        EXPECT_TRUE(closed == table_error::blockWrite || closed == table_error::headerWrite)
            << closed;
        ASSERT_EQ(closeTable(table), 0);
      }
      table = openTable("sales");
      ASSERT_NE(table, nullptr) << tableProblemText();
      ASSERT_EQ(static_cast<long>(tableHeaderOf(table)->recordCount), kept);
      for (long n = 1; n <= kept; ++n) {
        if (n > 1) {
          ASSERT_EQ(seekRecord(table, 1, seekFromCurrent), n);
        }
        ASSERT_EQ(fieldText(table, 1), customer(n));
      }
      EXPECT_EQ(closeTable(table), 0);
      if (!seam.fired()) break;
    }
  }
}

}  // namespace
}  // namespace fiximp
