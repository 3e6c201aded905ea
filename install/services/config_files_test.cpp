// The configuration files: CONFIG.SYS rewritten line by line with its
// backup, the country bytes of TANGRIM.CFG, and the sort-order file of each
// country group.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "install/flows/sort_order_stamp.h"
#include "install/services/config_sys.h"
#include "install/services/product_config.h"
#include "install/services/sort_order_install.h"
#include "install/services/testing/installation_drives.h"
#include "install/services/testing/memory_display.h"
#include "platform/files/dos_file.h"
#include "platform/files/dos_path.h"
#include "platform/files/file_time.h"
#include "platform/testing/drive_sandbox.h"
#include "platform/testing/faulty_file_seam.h"

namespace install {
namespace {

using testing::fatalMessageOf;
using testing::MemoryDisplay;

// Drive A is the disk, C the destination with its current directory
// C:\TGRM35.
class ConfigFiles : public ::testing::Test {
 protected:
  // Every TEST_F gets a new fixture object, so each test starts with its own drives and no files
  // from another test. The current directory set here matters: "C:TANGRIM.CFG" has no backslash
  // and so names the file in C:\TGRM35, which the tests check as c/TGRM35/TANGRIM.CFG.
  void SetUp() override {
    testing::mapDiskAndProductDirectory(drives);
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(drives.path(name)); }

  platform::testing::DriveSandbox drives;
};

TEST_F(ConfigFiles, ConfigSysLinesAreRewrittenTheOldFileKeptAndASecondRunChangesNothing) {
  // `written` is what CONFIG.SYS must hold after the first run and again after the second, so each
  // row also states that the rewrite is stable over its own result.
  struct Case {
    const char* what;
    std::optional<std::string> old;  // nullopt: no CONFIG.SYS
    std::string written;
  };
  // A line counts as a setting only if its first token is the bare name and another token follows.
  // In "FILES" the line end stays in the token, so the name does not match and FILES=20 is added
  // at the end; in "FILES=" the line end itself is the value, reads as 0 and is raised to 20 in
  // place. Numbers wrap to 16 bits before the comparison: 70000 - 65536 = 4464 is kept, while
  // 40000 becomes -25536 and is raised to 20. Missing settings are added in the order FILES,
  // BUFFERS.
  const Case cases[] = {
      {"no CONFIG.SYS", std::nullopt, "FILES=20\r\nBUFFERS=20\r\n\x1A"},
      {"FILES=40 and no BUFFERS line", "FILES=40\r\n", "FILES=40\r\nBUFFERS=20\r\n\x1A"},
      {"value above 20 stays", "FILES=30\r\nBUFFERS=30\r\n", "FILES=30\r\nBUFFERS=30\r\n\x1A"},
      {"lower case and blanks", "files = 10\r\n", "FILES=20\r\nBUFFERS=20\r\n\x1A"},
      {"comma", "BUFFERS,15\r\n", "BUFFERS=20\r\nFILES=20\r\n\x1A"},
      {"other lines unchanged", "DEVICE=C:\\DOS\\ANSI.SYS\r\n",
       "DEVICE=C:\\DOS\\ANSI.SYS\r\nFILES=20\r\nBUFFERS=20\r\n\x1A"},
      {"no value", "FILES\r\n", "FILES\r\nFILES=20\r\nBUFFERS=20\r\n\x1A"},
      {"not exactly FILES", "FILESX=40\r\n", "FILESX=40\r\nFILES=20\r\nBUFFERS=20\r\n\x1A"},
      {"two FILES lines stay two", "FILES=30\r\nrem Keep Case\r\nFiles=5\r\nbuffers=25\r\n",
       "FILES=30\r\nrem Keep Case\r\nFILES=20\r\nBUFFERS=25\r\n\x1A"},
      {"last line without its end", "BUFFERS=40\r\nDevice=x.sys", "BUFFERS=40\r\nDevice=x.sys\r\nFILES=20\r\n\x1A"},
      {"last line FILES= without its end", "DEVICE=X.SYS\r\nFILES=", "DEVICE=X.SYS\r\nFILES=20\r\nBUFFERS=20\r\n\x1A"},
      {"last line FILES without its end", "BUFFERS=30\r\nFILES", "BUFFERS=30\r\nFILES\r\nFILES=20\r\n\x1A"},
      {"LF alone becomes CR LF", "files=25\nbreak=on\n", "FILES=25\r\nbreak=on\r\nBUFFERS=20\r\n\x1A"},
      {"Ctrl+Z ends the old text", "FILES=30\r\n\x1A" "BUFFERS=5\r\n", "FILES=30\r\nBUFFERS=20\r\n\x1A"},
      {"low 16 bits, signed", "FILES=70000\r\nBUFFERS=40000\r\n", "FILES=4464\r\nBUFFERS=20\r\n\x1A"},
      {"sign and trailing text", "FILES=-50\r\nBUFFERS=+33 rem\r\n", "FILES=20\r\nBUFFERS=33\r\n\x1A"},
      {"empty file", "", "FILES=20\r\nBUFFERS=20\r\n\x1A"},
      {"a long line is never split", "REM " + std::string(200, 'x') + " FILES=5\r\n",
       "REM " + std::string(200, 'x') + " FILES=5\r\nFILES=20\r\nBUFFERS=20\r\n\x1A"},
  };
  // With no CONFIG.SYS there is nothing to back up, so this text must survive the run; in the
  // other cases the old CONFIG.SYS must replace it.
  const std::string earlierBackup = "FILES=99\r\n";
  for (const Case& c : cases) {
    // The run before leaves a rewritten CONFIG.SYS behind. A nullopt case needs it gone, wherever
    // it stands in the table.
    std::filesystem::remove(drives.path("c/CONFIG.SYS"));
    drives.makeFile("c/CONFIG.TGM", earlierBackup);
    if (c.old) drives.makeFile("c/CONFIG.SYS", *c.old);
    MemoryDisplay display;
    updateConfigSys('c');
    EXPECT_EQ(drives.readFile("c/CONFIG.SYS"), c.written) << c.what;
    EXPECT_EQ(drives.readFile("c/CONFIG.TGM"), c.old.value_or(earlierBackup)) << c.what;
    EXPECT_FALSE(exists(platform::scratchFileName("c/CONFIG.$$$"))) << c.what;
    // The input now ends with Ctrl+Z. Decoding stops at that mark and one new mark is added, so
    // the marks must not pile up, and settings already at 20 or more must stay as they are.
    updateConfigSys('c');
    EXPECT_EQ(drives.readFile("c/CONFIG.SYS"), c.written) << c.what << ": a second installation";
  }
}

TEST_F(ConfigFiles, ConfigSysFailuresNameTheFile) {
  drives.makeFile("c/CONFIG.SYS", "FILES=5\r\n");
  MemoryDisplay display;
  using platform::testing::FaultyFileSeam;
  // `nth` counts only calls of the kind `call`, starting at 1 for each case, because every case
  // builds its own seam. Adding, dropping or moving a file operation in updateConfigSys or its
  // helpers shifts these numbers.
  struct Case {
    FaultyFileSeam::Call call;
    int nth;
    const char* message;
    // A failure before the new file takes its name must leave the old text. Open 9 comes after
    // that, when the directory is synced, so its row expects the new text although the run still
    // ends with a message.
    const char* after = "FILES=5\r\n";  // CONFIG.SYS afterwards
  };
  // Opens: CONFIG.SYS read, scratch of the backup, the backup's lock, its
  // directory synced, CONFIG.SYS for writing, the backup read, the scratch
  // of CONFIG.SYS, its lock, the directory synced.
  const Case cases[] = {
      {FaultyFileSeam::Call::Open, 1, " Cannot open file c:\\CONFIG.SYS"},
      {FaultyFileSeam::Call::Open, 2, " Cannot open file c:\\CONFIG.TGM"},
      {FaultyFileSeam::Call::Open, 3, " Cannot open file c:\\CONFIG.TGM"},
      {FaultyFileSeam::Call::Open, 4, " Cannot access directory c:\\"},
      {FaultyFileSeam::Call::Open, 5, " Cannot open file c:\\CONFIG.SYS"},
      {FaultyFileSeam::Call::Open, 6, " Cannot open file c:\\CONFIG.TGM"},
      {FaultyFileSeam::Call::Open, 7, " Cannot open file c:\\CONFIG.SYS"},
      {FaultyFileSeam::Call::Open, 8, " Cannot open file c:\\CONFIG.SYS"},
      {FaultyFileSeam::Call::Open, 9, " Cannot access directory c:\\", "FILES=20\r\nBUFFERS=20\r\n\x1A"},
      {FaultyFileSeam::Call::Read, 1, " Cannot read file c:\\CONFIG.SYS"},
      {FaultyFileSeam::Call::Read, 3, " Cannot read file c:\\CONFIG.TGM"},
      {FaultyFileSeam::Call::Write, 1, " Insufficient space to copy file c:\\CONFIG.TGM"},
      {FaultyFileSeam::Call::Write, 2, " Cannot write file c:\\CONFIG.SYS"},
      {FaultyFileSeam::Call::Fsync, 1, " Insufficient space to copy file c:\\CONFIG.TGM"},
      {FaultyFileSeam::Call::Rename, 2, " Cannot write file c:\\CONFIG.SYS"},
  };
  for (const Case& c : cases) {
    // Written again for each case, as the Open 9 case leaves the rewritten text, and before the
    // seam is in force, so that the counting starts with updateConfigSys.
    drives.makeFile("c/CONFIG.SYS", "FILES=5\r\n");
    // The error number is the same in every case, so the differing messages come from the step
    // that failed: ENOSPC on an open still reads "Cannot open file", and only the writing of the
    // backup reports insufficient space.
    FaultyFileSeam seam(c.call, c.nth, ENOSPC);
    platform::ScopedFileSeam inForce(seam);
    EXPECT_EQ(fatalMessageOf(display, [] { updateConfigSys('c'); }), c.message) << c.message << " " << c.nth;
    EXPECT_EQ(drives.readFile("c/CONFIG.SYS"), c.after) << c.message;
  }
}

// A head of TANGRIM.CFG and more: every byte distinct from its neighbours,
// the format mark in place and 0x3456 at 0x61.
std::string productConfig(std::size_t size = 440, std::uint16_t mark = kProductConfigFormatMark) {
  std::string bytes;
  // Steps of 5 keep neighbours different, and the bytes that a country group sets start with
  // values no group uses: 0x70, 0x71 and 0x72 hold 0x31, 0x36 and 0x3B, so a byte left unset or
  // set at the wrong offset shows up.
  for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>(i * 5 + 1);
  // The bounds check lets the same function build files too short for these offsets, down to the
  // empty one.
  auto put = [&](std::size_t at, std::uint8_t value) {
    if (at < bytes.size()) bytes[at] = static_cast<char>(value);
  };
  put(0x61, 0x56);
  put(0x62, 0x34);
  // The mark is stored low byte first: 2346 is 0x092A, which gives 0x2A at 0x69 and 0x09 at 0x6A.
  put(0x69, static_cast<std::uint8_t>(mark));
  put(0x6A, static_cast<std::uint8_t>(mark >> 8));
  return bytes;
}

// Works on its own copy of the bytes. Each offset must lie inside the text, as nothing checks it
// here.
std::string withBytes(std::string bytes, const std::map<std::size_t, std::uint8_t>& changes) {
  for (const auto& [offset, value] : changes) bytes[offset] = static_cast<char>(value);
  return bytes;
}

TEST_F(ConfigFiles, EachCountryGroupSetsItsBytes) {
  const std::map<std::size_t, std::uint8_t> groupWord = {{0x61, 1}, {0x62, 0}};
  struct Case {
    int group;
    std::map<std::size_t, std::uint8_t> changes;
  };
  // The whole file is compared, so bytes not listed must keep their old values: groups 1 and 2
  // leave 0x3456 at 0x61, while 3, 4 and 5 turn it into 1. Groups 0 and 6 must return normally and
  // change nothing.
  const Case cases[] = {
      {1, {{0x70, 0}, {0x71, 0}, {0x72, 0}}},
      {2, {{0x70, 0}, {0x71, 0}, {0x72, 2}}},
      {3, {{0x70, 1}, {0x71, 3}, {0x72, 2}, {0x61, 1}, {0x62, 0}}},
      {4, {{0x70, 0}, {0x71, 3}, {0x72, 2}, {0x61, 1}, {0x62, 0}}},
      {5, {{0x70, 0}, {0x71, 3}, {0x72, 2}, {0x61, 1}, {0x62, 0}}},
      {0, {}},
      {6, {}},
  };
  for (const Case& c : cases) {
    drives.makeFile("c/TGRM35/TANGRIM.CFG", productConfig());
    MemoryDisplay display;
    applyCountryGroup('C', c.group);
    EXPECT_EQ(drives.readFile("c/TGRM35/TANGRIM.CFG"), withBytes(productConfig(), c.changes)) << "group " << c.group;
  }
}

TEST_F(ConfigFiles, AProductConfigOfTheWrongKindIsRefusedUntouched) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // All three are refused with the same message, and the bytes are compared afterwards because the
  // refusal must come before the first write.
  const Case cases[] = {
      {"format mark 2346", productConfig(440, 2346)},
      {"411 bytes", productConfig(411)},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    drives.makeFile("c/TGRM35/TANGRIM.CFG", c.bytes);
    MemoryDisplay display;
    EXPECT_EQ(fatalMessageOf(display, [] { applyCountryGroup('C', 3); }), " Cannot read file C:TANGRIM.CFG") << c.what;
    EXPECT_EQ(drives.readFile("c/TGRM35/TANGRIM.CFG"), c.bytes) << c.what;
  }
  MemoryDisplay display;
  drives.makeFile("c/TGRM35/TANGRIM.CFG", productConfig());
  // The lock is held through a separate descriptor of this same process and is only a shared one,
  // yet it must be enough to stop the change.
  int other = platform::openFile("C:TANGRIM.CFG", platform::OpenMode::Read);
  ASSERT_TRUE(platform::lockFile(other, platform::FileLock::Shared));
  EXPECT_EQ(fatalMessageOf(display, [] { applyCountryGroup('C', 3); }),
            " File C:TANGRIM.CFG is in use by another program");
  // Closing gives the lock up, so the last check meets a missing file and not one in use.
  platform::closeFile(other);
  std::filesystem::remove(drives.path("c/TGRM35/TANGRIM.CFG"));
  EXPECT_EQ(fatalMessageOf(display, [] { applyCountryGroup('C', 3); }), " Cannot open file C:TANGRIM.CFG");
}

// The first write gets only half of its bytes onto the disk and the next
// one fails: what a full disk or a fault in the middle of a write does.
class HalfWriteSeam : public platform::FileSeam {
 public:
  // The short count returned by the first call is a legal result of write, so the caller has to go
  // on with the rest, and that next call fails. Of 440 bytes in one call, 220 would be down by
  // then, among them all those a country group changes. Later calls go through, since putting the
  // old bytes back needs writes that work.
  ssize_t write(int fd, const void* buffer, size_t count) override {
    ++writes_;
    if (writes_ == 1) return platform::FileSeam::write(fd, buffer, count / 2);
    if (writes_ == 2) {
      errno = ENOSPC;
      return -1;
    }
    return platform::FileSeam::write(fd, buffer, count);
  }

 private:
  int writes_ = 0;
};

TEST_F(ConfigFiles, AProductConfigWrittenOnlyInPartGetsItsOldBytesBack) {
  drives.makeFile("c/TGRM35/TANGRIM.CFG", productConfig());
  MemoryDisplay display;
  HalfWriteSeam seam;
  // Put in force after makeFile, so that the first write counted belongs to applyCountryGroup.
  platform::ScopedFileSeam inForce(seam);
  EXPECT_EQ(fatalMessageOf(display, [] { applyCountryGroup('C', 3); }),
            " Insufficient space to copy file C:TANGRIM.CFG");
  EXPECT_EQ(drives.readFile("c/TGRM35/TANGRIM.CFG"), productConfig());
}

// The quoted name at the start is what the stamp is taken from. The head is filled with blanks to
// its fixed size, and the body repeats the length of the name as a byte, so "ascii" and "ASCII"
// files differ in the head only.
std::string sortOrderFile(const std::string& name) {
  std::string head = "\"" + name + "\" sort order";
  head.resize(kSortOrderHeadSize, ' ');
  return head + std::string(300, static_cast<char>(name.size()));
}

TEST_F(ConfigFiles, EachCountryGroupInstallsItsSortOrder) {
  drives.makeFile("a/KAVRO.SOR", sortOrderFile("ascii"));
  drives.makeFile("a/OSTA.SOR", sortOrderFile("abc"));
  drives.makeFile("a/TOSKEVA.SOR", sortOrderFile("ASCII"));
  drives.makeFile("a/BRUVEL.SOR", sortOrderFile("ab"));
  // A fixed time that a newly written file would not have by itself, so the check on TANGRIM.SOR
  // proves that the time was carried over from the disk's file.
  const platform::FileTime stamp{946684800, 0};
  struct Case {
    int group;
    const char* file;
    std::uint16_t stamp;
  };
  // The stamps other than 0 are the sums of the character codes in the name, capitals counted as
  // such: "abc" is 97 + 98 + 99 = 294, "ab" is 195 and "ASCII" is 65 + 83 + 67 + 73 + 73 = 361.
  // "ascii" would add up to 521 but must give 0. Groups 2 and 3 share one file.
  const Case cases[] = {
      {1, "KAVRO.SOR", 0}, {2, "OSTA.SOR", 294}, {3, "OSTA.SOR", 294}, {4, "TOSKEVA.SOR", 361}, {5, "BRUVEL.SOR", 195},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(platform::setFileTime(std::string("A:\\") + c.file, stamp));
    MemoryDisplay display;
    // TANGRIM.SOR stays from one case to the next, so from the second case on this also replaces
    // an installed file.
    installSortOrder('C', 'A', c.group);
    EXPECT_EQ(sortOrderStamp, c.stamp) << "group " << c.group;
    EXPECT_EQ(drives.readFile("c/TGRM35/TANGRIM.SOR"), drives.readFile(std::string("a/") + c.file)) << c.group;
    EXPECT_EQ(platform::fileTime("C:TANGRIM.SOR")->seconds, stamp.seconds) << "group " << c.group;
  }
}

TEST_F(ConfigFiles, ASortOrderFileWithoutItsHeadIsNotInstalled) {
  // Eighty characters without a quoted name at the start. The message names TANGRIM.SOR, not the
  // file on the disk, and no TANGRIM.SOR may be left behind.
  drives.makeFile("a/KAVRO.SOR", std::string(80, 'x'));
  MemoryDisplay display;
  EXPECT_EQ(fatalMessageOf(display, [] { installSortOrder('C', 'A', 1); }), " Cannot read file TANGRIM.SOR");
  EXPECT_FALSE(exists("c/TGRM35/TANGRIM.SOR"));
  // Only KAVRO.SOR was made in this test, so group 4 fails on opening its source, and here the
  // message does name the file on drive A.
  EXPECT_EQ(fatalMessageOf(display, [] { installSortOrder('C', 'A', 4); }), " Cannot open file A:\\TOSKEVA.SOR");
}

}  // namespace
}  // namespace install
