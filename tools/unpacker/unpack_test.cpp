// Unpacking runs on fixture archives: what is written, what is refused, and
// what a damaged archive or a failed write leaves behind.
#include "tools/unpacker/unpack.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/faulty_file_seam.h"
#include "platform/testing/program_run.h"
#include "platform/testing/scratch_directory.h"
#include "tools/unpacker/zip_fixture.h"

namespace unpacker {
namespace {

namespace fs = std::filesystem;
using testing::FixtureEntry;
using testing::FixtureKind;
using testing::kFixtureTime;

// Bytes that deflate a little, different for each seed.
std::string sampleBytes(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  unsigned state = seed * 2654435761u + 1;
  for (char& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>('A' + (state >> 16) % 20);
  }
  return bytes;
}

// Every path below `root`, relative, links not followed.
std::set<std::string> treeOf(const fs::path& root) {
  std::set<std::string> tree;
  if (!fs::exists(fs::symlink_status(root))) return tree;
  for (const auto& item : fs::recursive_directory_iterator(root))
    tree.insert(fs::relative(item.path(), root).string());
  return tree;
}

std::time_t modificationTime(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mtime : -1;
}

class UnpackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(dest());
    dir_.write("outside/secret.txt", "secret");
  }

  fs::path dest() const { return dir_.path() / "dest"; }
  fs::path outside() const { return dir_.path() / "outside"; }
  std::string archivePath() const { return (dir_.path() / "a.zip").string(); }

  void makeArchive(const std::vector<FixtureEntry>& entries) {
    testing::writeZip(archivePath(), entries);
  }

  int unpackEvery() {
    return unpack({.archive = archivePath(), .destination = dest().string(), .member = std::nullopt},
                  "unzip.exe", err_);
  }
  int unpackMember(const std::string& member) {
    return unpack({.archive = archivePath(), .destination = dest().string(), .member = member},
                  "unzip.exe", err_);
  }

  // Nothing but the destination and the archive may have changed.
  void expectOutsideUntouched() {
    std::set<std::string> tree = treeOf(dir_.path());
    std::erase_if(tree, [](const std::string& p) { return p == "a.zip" || p.rfind("dest", 0) == 0; });
    EXPECT_EQ(tree, (std::set<std::string>{"outside", "outside/secret.txt"}));
    EXPECT_EQ(dir_.read("outside/secret.txt"), "secret");
  }

  // No scratch file of a member is left anywhere in the destination.
  void expectNoScratchFiles() {
    for (const std::string& path : treeOf(dest()))
      EXPECT_EQ(path.find(".part"), std::string::npos) << path;
  }

  std::string bytesOf(const std::string& name) const { return dir_.read("dest/" + name); }

  platform::testing::ScratchDirectory dir_;
  std::ostringstream err_;
};

TEST_F(UnpackTest, EveryEntryIsWrittenWithItsTime) {
  const std::string big = sampleBytes(300000, 1);
  makeArchive({{.name = "README.TXT", .data = "hello\r\n"},
               {.name = "SUB/", .kind = FixtureKind::Directory, .mtime = kFixtureTime - 86400},
               {.name = "SUB\\DATA.DB", .data = big, .mtime = kFixtureTime + 2},
               {.name = "STORED.BIN", .data = big, .deflated = false},
               {.name = "EMPTY.TXT", .data = ""}});
  ASSERT_EQ(unpackEvery(), kExitAllWritten) << err_.str();
  EXPECT_EQ(err_.str(), "");
  EXPECT_EQ(treeOf(dest()),
            (std::set<std::string>{"README.TXT", "SUB", "SUB/DATA.DB", "STORED.BIN", "EMPTY.TXT"}));
  EXPECT_EQ(bytesOf("README.TXT"), "hello\r\n");
  EXPECT_EQ(bytesOf("SUB/DATA.DB"), big);
  EXPECT_EQ(bytesOf("STORED.BIN"), big);
  EXPECT_EQ(modificationTime(dest() / "README.TXT"), kFixtureTime);
  EXPECT_EQ(modificationTime(dest() / "SUB/DATA.DB"), kFixtureTime + 2);
  EXPECT_EQ(modificationTime(dest() / "SUB"), kFixtureTime - 86400);
  EXPECT_EQ(fs::status(dest() / "README.TXT").permissions() & fs::perms::owner_exec, fs::perms::none);
}

TEST_F(UnpackTest, ExistingFilesAreOverwrittenInWhateverCaseTheyHave) {
  dir_.write("dest/readme.txt", "old text, longer than the new");
  fs::permissions(dest() / "readme.txt", fs::perms::owner_read);
  fs::create_symlink(outside() / "secret.txt", dest() / "LINKED.TXT");
  makeArchive({{.name = "README.TXT", .data = "new"}, {.name = "linked.txt", .data = "mine"}});
  ASSERT_EQ(unpackEvery(), kExitAllWritten) << err_.str();
  EXPECT_EQ(treeOf(dest()), (std::set<std::string>{"readme.txt", "LINKED.TXT"}));
  EXPECT_EQ(bytesOf("readme.txt"), "new");
  // A link where a member goes is replaced, never written through.
  EXPECT_FALSE(fs::is_symlink(dest() / "LINKED.TXT"));
  EXPECT_EQ(bytesOf("LINKED.TXT"), "mine");
  expectOutsideUntouched();
}

TEST_F(UnpackTest, OneMemberIsFoundInAnyCaseWithEitherSlash) {
  makeArchive({{.name = "TANGRIM.CFG", .data = "cfg"}, {.name = "Sub/Data.Db", .data = "table"}});
  for (const char* member : {"\\SUB\\DATA.DB", "sub/data.db", "Sub\\Data.Db"}) {
    fs::remove_all(dest());
    fs::create_directory(dest());
    ASSERT_EQ(unpackMember(member), kExitAllWritten) << member << ": " << err_.str();
    EXPECT_EQ(treeOf(dest()), (std::set<std::string>{"Sub", "Sub/Data.Db"})) << member;
    EXPECT_EQ(bytesOf("Sub/Data.Db"), "table");
    EXPECT_EQ(modificationTime(dest() / "Sub/Data.Db"), kFixtureTime);
  }
}

TEST_F(UnpackTest, MissingMemberWritesNothing) {
  makeArchive({{.name = "TANGRIM.CFG", .data = "cfg"}});
  EXPECT_EQ(unpackMember("NOTELY.COM"), kExitMemberMissing);
  EXPECT_EQ(err_.str(), "unzip.exe: " + archivePath() + ": no member NOTELY.COM\n");
  EXPECT_TRUE(treeOf(dest()).empty());
}

TEST_F(UnpackTest, MissingDestinationIsAWriteFailure) {
  makeArchive({{.name = "TANGRIM.CFG", .data = "cfg"}});
  fs::remove(dest());
  EXPECT_EQ(unpackMember("TANGRIM.CFG"), kExitWriteFailed);
  EXPECT_NE(err_.str().find("cannot enter the destination"), std::string::npos) << err_.str();
  expectOutsideUntouched();
}

}  // namespace
}  // namespace unpacker
