// Unpacking runs on fixture archives: what is written, what is refused, and
// what a damaged archive or a failed write leaves behind.
#include "tools/unpacker/unpack.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/dying_file_seam.h"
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
    tree.insert(item.path().lexically_relative(root).string());
  return tree;
}

std::time_t modificationTime(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mtime : -1;
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The fixture writer records plain files as Unix mode 0100644 in the
// central directory's external attributes; another type there is an entry
// of that type.
constexpr char kPlainFileAttributes[] = {0, 0, '\xa4', '\x81'};
void retypePlainFiles(const std::string& archive, char typeByte) {
  std::string bytes = fileBytes(archive);
  const std::string plain(kPlainFileAttributes, 4);
  const size_t at = bytes.find(plain);
  ASSERT_NE(at, std::string::npos);
  bytes[at + 3] = typeByte;
  writeFileBytes(archive, bytes);
}
// (libarchive's reader gives a FIFO recorded so as a plain file.)
constexpr char kDeviceType = '\x21';  // 0020644

// Where the data of the entry called `name` starts: after its local header
// (30 bytes, then the name and the extra field, lengths at 26 and 28).
size_t dataOffsetOf(const std::string& bytes, const std::string& name) {
  for (size_t at = bytes.find("PK\3\4"); at != std::string::npos; at = bytes.find("PK\3\4", at + 4)) {
    const auto field = [&](size_t offset) {
      return static_cast<size_t>(static_cast<unsigned char>(bytes[at + offset]) |
                                 static_cast<unsigned char>(bytes[at + offset + 1]) << 8);
    };
    if (bytes.compare(at + 30, field(26), name) == 0) return at + 30 + field(26) + field(28);
  }
  throw std::runtime_error("no entry " + name);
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

  // The threads that write new small members ahead; as the machine makes it when unset.
  std::optional<unsigned> fillWorkers_;

  void makeArchive(const std::vector<FixtureEntry>& entries) {
    testing::writeZip(archivePath(), entries);
  }

  // `workers`: the threads that inflate members ahead; as the machine and
  // the archive make it when unset. With workers, the run waits for each to
  // inflate its share unless `readsWhatIsNotBegun`.
  int unpackEvery(std::optional<unsigned> workers = std::nullopt, bool readsWhatIsNotBegun = false) {
    return unpack({.archive = archivePath(), .destination = dest().string(), .member = std::nullopt,
                   .inflateWorkers = workers, .fillWorkers = fillWorkers_,
                   .runWaitsForWorkers = workers.has_value() && !readsWhatIsNotBegun},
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
  std::string bytesPath(const std::string& name) const { return (dest() / name).string(); }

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

// One entry that would write outside the destination, then a good one.
struct RefusalCase {
  const char* what;
  std::vector<FixtureEntry> entries;
  char retype = 0;                         // a type written over the plain files' attributes
  std::set<std::string> everyEntryTree{};  // the destination after /o, besides GOOD.TXT
};

class RefusalTest : public UnpackTest {
 protected:
  std::vector<RefusalCase> cases() const {
    const std::string absolute = (outside() / "EVIL.TXT").string();
    const std::string outsideLink = outside().string();
    return {
        {"absolute name", {{.name = absolute, .data = "x"}}},
        {"absolute DOS name", {{.name = "\\EVIL.TXT", .data = "x"}}},
        {"drive letter", {{.name = "C:EVIL.TXT", .data = "x"}}},
        {"drive and root", {{.name = "C:\\EVIL.TXT", .data = "x"}}},
        {"dot-dot slash", {{.name = "../outside/EVIL.TXT", .data = "x"}}},
        {"dot-dot backslash", {{.name = "..\\outside\\EVIL.TXT", .data = "x"}}},
        {"dot-dot inside", {{.name = "SUB/../../outside/EVIL.TXT", .data = "x"}}},
        {"symbolic link", {{.name = "LINK", .data = outsideLink, .kind = FixtureKind::SymbolicLink}}},
        {"through a link of the archive",
         {{.name = "LINK", .data = outsideLink, .kind = FixtureKind::SymbolicLink},
          {.name = "LINK/EVIL.TXT", .data = "x"}},
         0,
         {"LINK", "LINK/EVIL.TXT"}},  // the link refused, LINK is a directory of the destination
        {"through a link in the destination", {{.name = "INLINK/EVIL.TXT", .data = "x"}}, 0, {"INLINK"}},
        {"through it in another case", {{.name = "inlink\\EVIL.TXT", .data = "x"}}, 0, {"INLINK"}},
        {"device", {{.name = "TTY", .data = "x"}}, kDeviceType},
    };
  }

  void prepare(const RefusalCase& c) {
    fs::remove_all(dest());
    fs::create_directory(dest());
    fs::create_directory_symlink(outside(), dest() / "INLINK");
    makeArchive(c.entries);
    if (c.retype) retypePlainFiles(archivePath(), c.retype);
    err_.str("");
  }
};

TEST_F(RefusalTest, EveryEntryFormRefusesTheEntryAndGoesOn) {
  for (const RefusalCase& c : cases()) {
    std::vector<FixtureEntry> entries = c.entries;
    entries.push_back({.name = "GOOD.TXT", .data = "good"});
    prepare({c.what, entries, c.retype});
    EXPECT_EQ(unpackEvery(), kExitRefused) << c.what;
    EXPECT_NE(err_.str().find(": refused: "), std::string::npos) << c.what << ": " << err_.str();
    std::set<std::string> tree = c.everyEntryTree;
    tree.insert({"GOOD.TXT", "INLINK"});
    EXPECT_EQ(treeOf(dest()), tree) << c.what;
    expectOutsideUntouched();
  }
}

TEST_F(RefusalTest, OneMemberFormRefusesTheNamedEntry) {
  for (const RefusalCase& c : cases()) {
    prepare(c);
    EXPECT_EQ(unpackMember(c.entries.front().name), kExitRefused) << c.what << ": " << err_.str();
    EXPECT_EQ(treeOf(dest()), (std::set<std::string>{"INLINK"})) << c.what;
    expectOutsideUntouched();
  }
}

// An archive damaged in one way; the run must end with status 3 and leave
// every member either complete or absent.
struct DamageCase {
  const char* what;
  std::function<void(std::string&)> damage;
  const char* problem;  // part of the message
  const char* member;   // a member the damage reaches
};

class DamageTest : public UnpackTest {
 protected:
  void SetUp() override {
    UnpackTest::SetUp();
    contents_ = {{"FIRST.TXT", "first"},
                 {"STORED.BIN", sampleBytes(200000, 2)},
                 {"DEFLATED.BIN", sampleBytes(200000, 3)}};
    std::vector<FixtureEntry> entries;
    for (const auto& [name, data] : contents_)
      entries.push_back({.name = name, .data = data, .deflated = name != "STORED.BIN"});
    makeArchive(entries);
    good_ = fileBytes(archivePath());
  }

  void damage(const DamageCase& c) {
    std::string bytes = good_;
    c.damage(bytes);
    writeFileBytes(archivePath(), bytes);
    fs::remove_all(dest());
    fs::create_directory(dest());
    err_.str("");
  }

  // Whatever is in the destination is a member, whole.
  void expectOnlyWholeMembers(const char* what) {
    for (const std::string& name : treeOf(dest()))
      EXPECT_EQ(bytesOf(name), contents_[name]) << what << ": " << name;
    expectNoScratchFiles();
  }

  static std::vector<DamageCase> cases() {
    const auto flip = [](const char* name, size_t into) {
      return [=](std::string& bytes) { bytes[dataOffsetOf(bytes, name) + into] ^= 0x20; };
    };
    return {
        {"cut short", [](std::string& bytes) { bytes.resize(bytes.size() / 2); }, "ZIP archive",
         "deflated.bin"},
        {"stored data changed", flip("STORED.BIN", 100000), "STORED.BIN: cannot be read: ZIP bad CRC",
         "stored.bin"},
        {"deflated data changed", flip("DEFLATED.BIN", 1000), "DEFLATED.BIN: cannot be read",
         "deflated.bin"},
        {"central directory broken",
         [](std::string& bytes) { bytes[bytes.find("PK\1\2") + 2] = 'X'; }, "damaged", "first.txt"},
        {"not an archive", [](std::string& bytes) { bytes = "just some text\n"; }, "ZIP archive",
         "first.txt"},
        {"empty", [](std::string& bytes) { bytes.clear(); }, "ZIP archive", "first.txt"},
    };
  }

  std::map<std::string, std::string> contents_;
  std::string good_;
};

TEST_F(DamageTest, EveryEntryFormStopsWithStatusThree) {
  for (const DamageCase& c : cases()) {
    damage(c);
    EXPECT_EQ(unpackEvery(), kExitDamaged) << c.what;
    EXPECT_NE(err_.str().find(c.problem), std::string::npos) << c.what << ": " << err_.str();
    EXPECT_NE(treeOf(dest()).size(), contents_.size()) << c.what;
    expectOnlyWholeMembers(c.what);
  }
}

TEST_F(DamageTest, OneMemberFormWritesNothingOfADamagedMember) {
  for (const DamageCase& c : cases()) {
    damage(c);
    EXPECT_EQ(unpackMember(c.member), kExitDamaged) << c.what;
    EXPECT_EQ(treeOf(dest()), std::set<std::string>{}) << c.what;
  }
}

TEST_F(DamageTest, MissingArchiveIsStatusThree) {
  fs::remove(archivePath());
  EXPECT_EQ(unpackEvery(), kExitDamaged);
  EXPECT_NE(err_.str().find("No such file or directory"), std::string::npos) << err_.str();
}

// A write that fails after the data was read whole leaves nothing either.
TEST_F(UnpackTest, FailedRenameLeavesNoScratchFile) {
  makeArchive({{.name = "TANGRIM.CFG", .data = "cfg"}});
  platform::testing::FaultyFileSeam seam(platform::testing::FaultyFileSeam::Call::Rename, 1, EIO);
  platform::ScopedFileSeam scoped(seam);
  EXPECT_EQ(unpackMember("TANGRIM.CFG"), kExitWriteFailed);
  EXPECT_NE(err_.str().find("cannot take its name (Input/output error)"), std::string::npos) << err_.str();
  EXPECT_TRUE(treeOf(dest()).empty());
}

// A table that another program is writing holds the table library's lock
// (flock): the member that would replace it stops the run, its bytes kept.
TEST_F(UnpackTest, AFileAnotherProgramHoldsLockedIsNeverReplaced) {
  dir_.write("dest/ORDERS.DB", "the table being appended to");
  dir_.write("dest/NOTES.TXT", "old notes");
  const int held = ::open(bytesPath("ORDERS.DB").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  makeArchive({{.name = "ORDERS.DB", .data = "a new table"}, {.name = "NOTES.TXT", .data = "new notes"}});
  EXPECT_EQ(unpackEvery(), kExitWriteFailed);
  ::close(held);
  EXPECT_NE(err_.str().find("ORDERS.DB: is in use by another program"), std::string::npos) << err_.str();
  EXPECT_EQ(bytesOf("ORDERS.DB"), "the table being appended to");
  EXPECT_EQ(treeOf(dest()), (std::set<std::string>{"ORDERS.DB", "NOTES.TXT"}));
  // Unlocked, the same archive replaces both.
  err_.str("");
  ASSERT_EQ(unpackEvery(), kExitAllWritten) << err_.str();
  EXPECT_EQ(bytesOf("ORDERS.DB"), "a new table");
  EXPECT_EQ(bytesOf("NOTES.TXT"), "new notes");
}

// A run that dies in the middle of a write, at every size in turn, leaves
// each member under its name whole or not at all. The file size limit with
// its signal left to kill is the death: it strikes inside the write call.
TEST_F(UnpackTest, RunThatDiesInAnyWriteLeavesOnlyWholeMembers) {
  const std::map<std::string, std::string> contents = {
      {"A.TXT", sampleBytes(10000, 4)}, {"B.BIN", sampleBytes(30000, 5)}, {"C.DB", sampleBytes(60000, 6)}};
  std::vector<FixtureEntry> entries;
  for (const auto& [name, data] : contents)
    entries.push_back({.name = name, .data = data, .deflated = name != "B.BIN"});
  makeArchive(entries);
  // With workers, B and C are inflated ahead of their writes.
  for (const std::optional<unsigned> workers : {std::optional<unsigned>{}, std::optional<unsigned>{3}}) {
    int deaths = 0;
    for (rlim_t limit = 1; limit < 64000; limit += 2500) {
      fs::remove_all(dest());
      fs::create_directory(dest());
      const platform::testing::Outcome child = platform::testing::runInChild({}, [&] {
        const struct rlimit fileSize = {limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
        ::signal(SIGXFSZ, SIG_DFL);
        return unpackEvery(workers);
      });
      deaths += child.signalled;
      EXPECT_TRUE(child.signalled || child.status == kExitAllWritten) << limit << ": " << child.status;
      for (const std::string& name : treeOf(dest())) {
        if (name.find(".part") != std::string::npos) continue;  // a scratch name, never a member's
        EXPECT_EQ(bytesOf(name), contents.at(name)) << "limit " << limit << ": " << name;
      }
    }
    EXPECT_GT(deaths, 20) << workers.value_or(0) << " workers";
  }
}

// A reinstall that dies after each write, rename or naming of a file in
// turn: every member over an old file is the old file or the new member
// whole, a new member is whole or absent, and the next run leaves no
// scratch file behind.
TEST_F(UnpackTest, ReinstallThatDiesAfterAnyWriteLeavesEachFileOldOrNew) {
  const std::map<std::string, std::string> before = {{"README.TXT", "old readme"}, {"SUB/DATA.DB", "old table"}};
  const std::map<std::string, std::string> after = {
      {"README.TXT", sampleBytes(9000, 7)}, {"SUB/DATA.DB", sampleBytes(70000, 8)}, {"SUB/NEW.TXT", "new"}};
  std::vector<FixtureEntry> entries;
  for (const auto& [name, data] : after) entries.push_back({.name = name, .data = data});
  makeArchive(entries);
  const auto reinstall = [&](int dieAfter, std::optional<unsigned> workers) {
    return platform::testing::runInChild({}, [&] {
      platform::testing::DyingFileSeam seam(dieAfter, platform::testing::DyingFileSeam::Counted::AlsoRenames);
      platform::ScopedFileSeam scoped(seam);
      return unpackEvery(workers);
    });
  };
  // With workers, DATA.DB is inflated ahead of its write.
  for (const std::optional<unsigned> workers : {std::optional<unsigned>{}, std::optional<unsigned>{3}}) {
    int deaths = 0;
    for (int dieAfter = 1;; ++dieAfter) {
      fs::remove_all(dest());
      fs::create_directories(dest() / "SUB");
      for (const auto& [name, data] : before) writeFileBytes(bytesPath(name), data);
      const platform::testing::Outcome child = reinstall(dieAfter, workers);
      if (child.status != platform::testing::DyingFileSeam::kDiedStatus) {
        EXPECT_EQ(child.status, kExitAllWritten) << child.err;
        break;
      }
      ++deaths;
      for (const auto& [name, data] : after) {
        const bool wasThere = before.contains(name);
        if (!fs::exists(dest() / name)) {
          EXPECT_FALSE(wasThere) << "after " << dieAfter << ": " << name << " lost";
          continue;
        }
        const std::string now = bytesOf(name);
        EXPECT_TRUE(now == data || (wasThere && now == before.at(name))) << "after " << dieAfter << ": " << name;
      }
      EXPECT_EQ(unpackEvery(workers), kExitAllWritten) << err_.str();
      expectNoScratchFiles();
    }
    EXPECT_GE(deaths, 5) << workers.value_or(0) << " workers";
  }
}

// What a run leaves: every path, with its time (a directory's when the
// archive gave it one, not the clock's) and, for a file, its size and a
// hash of its bytes.
std::map<std::string, std::string> snapshotOf(const fs::path& root) {
  std::map<std::string, std::string> snapshot;
  for (const std::string& path : treeOf(root)) {
    const fs::path at = root / path;
    std::string& seen = snapshot[path];
    const std::time_t modified = modificationTime(at);
    const bool fromTheArchive = modified < kFixtureTime + 86400;
    seen = fromTheArchive ? "time " + std::to_string(modified) : "made by the run";
    if (fs::is_directory(fs::symlink_status(at))) continue;
    const std::string bytes = fileBytes(at.string());
    seen += ", " + std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
  }
  return snapshot;
}

// Members inflated ahead by workers are written, refused, reported and
// put in place exactly as one thread does it.
class InflateAheadTest : public UnpackTest {
 protected:
  struct RunResult {
    int status = -1;
    std::string err;
    std::map<std::string, std::string> tree;
  };

  static void expectSame(const RunResult& run, const RunResult& oneThread, const std::string& what) {
    EXPECT_EQ(run.status, oneThread.status) << what;
    EXPECT_EQ(run.err, oneThread.err) << what;
    EXPECT_EQ(run.tree, oneThread.tree) << what;
  }

  // `before` is written into a fresh destination first; `during` runs
  // around the run (a file seam, a lock).
  RunResult runWith(std::optional<unsigned> workers, const std::map<std::string, std::string>& before,
                    const std::function<int(const std::function<int()>&)>& during, bool readsWhatIsNotBegun = false) {
    fs::remove_all(dest());
    fs::create_directory(dest());
    for (const auto& [name, data] : before) {
      fs::create_directories((dest() / name).parent_path());
      writeFileBytes(bytesPath(name), data);
    }
    err_.str("");
    RunResult result;
    result.status = during([&] { return unpackEvery(workers, readsWhatIsNotBegun); });
    result.err = err_.str();
    result.tree = snapshotOf(dest());
    return result;
  }

  static int plainly(const std::function<int()>& run) { return run(); }

  // Forty members over four directories: most of them large enough to be
  // inflated ahead, some stored, some small enough for the run to read.
  static std::vector<FixtureEntry> members() {
    std::vector<FixtureEntry> entries;
    for (int i = 0; i < 40; ++i) {
      const size_t size = i % 5 == 4 ? 3000 : 17000 + 3000 * static_cast<size_t>(i);
      entries.push_back({.name = "DIR" + std::to_string(i % 4) + "/M" + std::to_string(i) + ".BIN",
                         .data = sampleBytes(size, static_cast<unsigned>(100 + i)),
                         .deflated = i % 3 != 0,
                         .mtime = kFixtureTime + i});
    }
    return entries;
  }
};

TEST_F(InflateAheadTest, WorkersChangeNothingThatIsWritten) {
  std::vector<FixtureEntry> entries = members();
  entries.insert(entries.begin() + 10, {.name = "../EVIL.TXT", .data = sampleBytes(20000, 9)});
  entries.insert(entries.begin() + 15, {.name = "DIR2/", .kind = FixtureKind::Directory, .mtime = kFixtureTime - 5});
  // The same place twice: the later member has the last word.
  entries.push_back({.name = "dir1/m5.bin", .data = sampleBytes(30000, 10), .mtime = kFixtureTime + 99});
  makeArchive(entries);
  const std::map<std::string, std::string> before = {{"DIR3/M7.BIN", "old"}, {"DIR0/m8.bin", "old, other case"}};
  const RunResult oneThread = runWith(0, before, plainly);
  ASSERT_EQ(oneThread.status, kExitRefused) << oneThread.err;
  EXPECT_TRUE(oneThread.tree.contains("DIR0/m8.bin") && !oneThread.tree.contains("DIR0/M8.BIN"));
  for (const unsigned workers : {1u, 2u, 3u, 8u}) {
    expectSame(runWith(workers, before, plainly), oneThread, std::to_string(workers) + " workers");
    // The run reads itself what no worker has begun: the workers pass it by.
    expectSame(runWith(workers, before, plainly, true), oneThread, std::to_string(workers) + " workers, impatient");
  }
}

// A member in the middle fails while the workers have the ones after it
// in hand: the run ends there as one thread ends it, the members before in
// place, none after, no scratch file.
TEST_F(InflateAheadTest, AFailureInTheMiddleEndsTheRunAsInOneThread) {
  using platform::testing::FaultyFileSeam;
  const auto withFault = [](FaultyFileSeam::Call call, int nth) {
    return [=](const std::function<int()>& run) {
      FaultyFileSeam seam(call, nth, EIO);
      platform::ScopedFileSeam scoped(seam);
      return run();
    };
  };
  struct FailureCase {
    const char* what;
    std::function<void(std::string&)> damage;  // of the archive's bytes
    std::function<int(const std::function<int()>&)> during;
    const char* problem;
  };
  const auto flip = [](const char* name) {
    return [=](std::string& bytes) { bytes[dataOffsetOf(bytes, name) + 500] ^= 0x20; };
  };
  const auto intact = [](std::string&) {};
  const std::vector<FailureCase> cases = {
      {"stored data changed", flip("DIR3/M15.BIN"), plainly, "DIR3/M15.BIN: cannot be read: ZIP bad CRC"},
      {"deflated data changed", flip("DIR0/M16.BIN"), plainly, "DIR0/M16.BIN: cannot be read"},
      {"time not set", intact, withFault(FaultyFileSeam::Call::Time, 17), "DIR0/M16.BIN: cannot be written: Time not set"},
      {"name not taken", intact, withFault(FaultyFileSeam::Call::Rename, 17),
       "DIR0/M16.BIN: cannot be written: cannot take its name"},
  };
  makeArchive(members());
  const std::string good = fileBytes(archivePath());
  for (const FailureCase& c : cases) {
    std::string bytes = good;
    c.damage(bytes);
    writeFileBytes(archivePath(), bytes);
    const RunResult oneThread = runWith(0, {}, c.during);
    EXPECT_NE(oneThread.status, kExitAllWritten) << c.what;
    EXPECT_NE(oneThread.err.find(c.problem), std::string::npos) << c.what << ": " << oneThread.err;
    EXPECT_FALSE(oneThread.tree.contains("DIR1/M17.BIN")) << c.what;
    EXPECT_TRUE(oneThread.tree.contains("DIR2/M14.BIN")) << c.what;
    for (const unsigned workers : {1u, 3u, 8u}) {
      expectSame(runWith(workers, {}, c.during), oneThread, c.what + (", " + std::to_string(workers)) + " workers");
      expectNoScratchFiles();
    }
  }
}

// Small new members written ahead by the fill workers: the same files,
// messages and status as one thread, with a failure or a refusal in the
// middle, a name taken twice in two cases, a directory made on the way.
TEST_F(InflateAheadTest, SmallMembersFilledAheadEndAsInOneThread) {
  std::vector<FixtureEntry> entries;
  for (int i = 0; i < 300; ++i) {
    std::string name = "D";
    name.append(std::to_string(i / 100)).append("/F").append(std::to_string(i)).append(".TXT");
    entries.push_back({.name = name,
                       .data = sampleBytes(200 + 37 * static_cast<size_t>(i % 50), static_cast<unsigned>(i)),
                       .deflated = i % 4 != 0,
                       .mtime = kFixtureTime + i});
  }
  entries.insert(entries.begin() + 120, {.name = "d1/f110.txt", .data = sampleBytes(900, 7)});
  entries.insert(entries.begin() + 150, {.name = "../EVIL.TXT", .data = sampleBytes(300, 9)});
  makeArchive(entries);
  const std::string good = fileBytes(archivePath());
  const auto flip = [](const char* name) {
    return [=](std::string& bytes) { bytes[dataOffsetOf(bytes, name) + 100] ^= 0x20; };
  };
  const std::vector<std::pair<const char*, std::function<void(std::string&)>>> cases = {
      {"intact", [](std::string&) {}}, {"stored data changed", flip("D1/F140.TXT")},
      {"deflated data changed", flip("D0/F61.TXT")}};
  for (const auto& [what, damage] : cases) {
    std::string bytes = good;
    damage(bytes);
    writeFileBytes(archivePath(), bytes);
    fillWorkers_ = 0;
    const RunResult oneThread = runWith(0, {}, plainly);
    EXPECT_NE(oneThread.status, kExitAllWritten) << what;
    for (const unsigned workers : {1u, 2u, 4u}) {
      fillWorkers_ = workers;
      expectSame(runWith(0, {}, plainly), oneThread, what + (", " + std::to_string(workers)) + " fill workers");
      expectNoScratchFiles();
    }
  }
}

// A table another program holds locked stops the run at the end, where
// files are replaced; the members inflated ahead change nothing of that.
TEST_F(InflateAheadTest, ALockedFileIsNotReplacedAsInOneThread) {
  makeArchive(members());
  const auto whileLocked = [&](const std::function<int()>& run) {
    const int held = ::open(bytesPath("DIR2/M22.BIN").c_str(), O_RDWR | O_CLOEXEC);
    ::flock(held, LOCK_EX | LOCK_NB);
    const int status = run();
    ::close(held);
    return status;
  };
  const std::map<std::string, std::string> before = {{"DIR2/M22.BIN", "being written"}, {"DIR3/M35.BIN", "old"}};
  const RunResult oneThread = runWith(0, before, whileLocked);
  EXPECT_EQ(oneThread.status, kExitWriteFailed);
  EXPECT_NE(oneThread.err.find("DIR2/M22.BIN: is in use by another program"), std::string::npos) << oneThread.err;
  expectSame(runWith(3, before, whileLocked), oneThread, "3 workers");
  expectNoScratchFiles();
}

}  // namespace
}  // namespace unpacker
