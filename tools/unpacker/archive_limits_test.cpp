// What an archive may not do to the machine that unpacks it: take more
// room than its destination has, write a member past the size it
// declares, or put a byte on the terminal that acts on it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/files/file_seam.h"
#include "platform/testing/program_run.h"
#include "platform/testing/scratch_directory.h"
#include "tools/unpacker/unpack.h"
#include "tools/unpacker/zip_fixture.h"

namespace unpacker {
namespace {

namespace fs = std::filesystem;

// A seam whose file systems all have `free` bytes free.
class SmallDisks : public platform::FileSeam {
 public:
  explicit SmallDisks(std::uint64_t free) : free_(free) {}
  int statvfs(const char* path, struct statvfs* info) override {
    const int result = FileSeam::statvfs(path, info);
    info->f_frsize = 1;
    info->f_bavail = free_;
    return result;
  }

 private:
  std::uint64_t free_;
};

std::string fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint16_t load16(const std::string& bytes, size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}
void store32(std::string& bytes, size_t at, std::uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// One kind of header in a ZIP archive: its signature, where its name's
// length, its name and its uncompressed size are.
struct HeaderLayout {
  std::string signature;
  size_t nameLengthAt, nameAt, sizeAt;
};
const HeaderLayout kCentralHeader{"PK\1\2", 28, 46, 24};
const HeaderLayout kLocalHeader{"PK\3\4", 26, 30, 22};

// Makes every header of the member called `name` declare `size` bytes
// uncompressed: the central directory's, and the local one's where it
// holds the sizes (the fixture writer leaves them to a data descriptor).
void declareSize(const fs::path& archive, const std::string& name, std::uint32_t size) {
  std::string bytes = fileBytes(archive);
  bool found = false;
  for (const HeaderLayout& header : {kCentralHeader, kLocalHeader}) {
    for (size_t at = bytes.find(header.signature); at != std::string::npos; at = bytes.find(header.signature, at + 4)) {
      if (bytes.compare(at + header.nameAt, load16(bytes, at + header.nameLengthAt), name) != 0) continue;
      const bool heldElsewhere = &header == &kLocalHeader && bytes.compare(at + header.sizeAt, 4, std::string(4, '\0')) == 0;
      if (!heldElsewhere) store32(bytes, at + header.sizeAt, size);
      found = true;
    }
  }
  if (!found) throw std::runtime_error("no member " + name);
  std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
}

class ArchiveLimits : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(destination()); }

  fs::path destination() const { return dir_.path() / "dest"; }
  fs::path archive() const { return dir_.path() / "a.zip"; }
  int unpackEvery(std::ostream& err) {
    return unpack({.archive = archive().string(), .destination = destination().string()}, "unzip.exe", err);
  }
  int unpackMember(const std::string& member, std::ostream& err) {
    return unpack({.archive = archive().string(), .destination = destination().string(), .member = member},
                  "unzip.exe", err);
  }
  bool destinationEmpty() const { return fs::is_empty(destination()); }

  platform::testing::ScratchDirectory dir_;
};

// 60,000 bytes in all, of which the one member BIG.BIN holds 50,000.
void writeThreeMembers(const fs::path& archive) {
  testing::writeZip(archive.string(), {{.name = "SMALL.TXT", .data = std::string(4000, 's')},
                                       {.name = "BIG.BIN", .data = std::string(50000, 'b')},
                                       {.name = "SUB/MORE.TXT", .data = std::string(6000, 'm')}});
}

TEST_F(ArchiveLimits, MembersDeclaringMoreThanTheFreeSpaceAreRefusedBeforeAnyIsWritten) {
  writeThreeMembers(archive());
  struct Case {
    const char* what;
    std::uint64_t free;
    const char* member;  // nullptr: every entry
    int status;
  };
  const Case cases[] = {
      {"every member, short by a byte", 59999, nullptr, kExitWriteFailed},
      {"every member, exactly room", 60000, nullptr, kExitAllWritten},
      {"one member, short", 49999, "BIG.BIN", kExitWriteFailed},
      {"one member: the others do not count", 10000, "SMALL.TXT", kExitAllWritten},
  };
  for (const Case& c : cases) {
    fs::remove_all(destination());
    fs::create_directory(destination());
    SmallDisks disks(c.free);
    platform::ScopedFileSeam seam(disks);
    std::ostringstream err;
    const int status = c.member ? unpackMember(c.member, err) : unpackEvery(err);
    EXPECT_EQ(status, c.status) << c.what << ": " << err.str();
    if (c.status == kExitAllWritten) continue;
    const std::string declared = c.member ? "50000" : "60000";
    EXPECT_EQ(err.str(), "unzip.exe: " + archive().string() + ": refused: its members declare " + declared +
                             " bytes, and the destination has " + std::to_string(c.free) + " bytes free\n")
        << c.what;
    EXPECT_TRUE(destinationEmpty()) << c.what;
  }
}

// A deflated member of 8 MB that says it holds fewer bytes: it is stopped
// before a block takes it past them, so under a file size limit of one
// byte more the run still ends by its own check, and leaves nothing; the
// same when a worker inflates it ahead of its write.
TEST_F(ArchiveLimits, AMemberThatGrowsPastItsDeclaredSizeIsStopped) {
  struct GrowthCase {
    bool everyEntry;
    std::uint32_t declared;
    std::optional<unsigned> workers;
  };
  for (const GrowthCase& c : {GrowthCase{true, 1000, std::nullopt}, GrowthCase{false, 1000, std::nullopt},
                              GrowthCase{true, 20000, 3}}) {
    testing::writeZip(archive().string(), {{.name = "BOMB.BIN", .data = std::string(8 << 20, '\0')}});
    ASSERT_LT(fs::file_size(archive()), 100000u);
    declareSize(archive(), "BOMB.BIN", c.declared);
    const platform::testing::Outcome run = platform::testing::runInChild({}, [&] {
      const struct rlimit fileSize = {c.declared + 1, c.declared + 1};
      ::setrlimit(RLIMIT_FSIZE, &fileSize);
      ::signal(SIGXFSZ, SIG_DFL);
      std::ostringstream err;
      const int status =
          c.everyEntry ? unpack({.archive = archive().string(), .destination = destination().string(),
                                 .inflateWorkers = c.workers, .runWaitsForWorkers = c.workers.has_value()},
                                "unzip.exe", err)
                       : unpackMember("BOMB.BIN", err);
      std::fputs(err.str().c_str(), stderr);
      return status;
    });
    const std::string what = std::to_string(c.declared) + " bytes, " + std::to_string(c.workers.value_or(0)) + " workers";
    EXPECT_EQ(run.status, kExitDamaged) << what << ": " << run.err;
    EXPECT_EQ(run.err, "unzip.exe: " + archive().string() + ": BOMB.BIN: cannot be read: grows past its declared size of " +
                           std::to_string(c.declared) + " bytes\n")
        << what;
    EXPECT_TRUE(destinationEmpty()) << what;
  }
}

// A name made to set the terminal's title and clear its screen reaches the
// message with those bytes replaced.
TEST_F(ArchiveLimits, NoByteOfANameInAMessageActsOnTheTerminal) {
  testing::writeZip(archive().string(), {{.name = "../\x1b]0;PWNED\x07\x1b[2J.TXT", .data = "x"}});
  std::ostringstream err;
  EXPECT_EQ(unpackEvery(err), kExitRefused);
  EXPECT_EQ(err.str().rfind("unzip.exe: " + archive().string() + ": ../?]0;PWNED??[2J.TXT: refused: ", 0), 0u)
      << err.str();
  EXPECT_TRUE(destinationEmpty());
}

}  // namespace
}  // namespace unpacker
