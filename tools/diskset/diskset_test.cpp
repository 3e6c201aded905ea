// The builder run on the sample product tree: the disks of both sets with
// their markers and labels, pieces that join back to the archives and the
// programs byte for byte, the system archive, the tables and their indexes,
// the same bytes from the same tree, and the inputs it refuses.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fiximp/table/table.h"
#include "fiximp/table/table_reading.h"
#include "platform/checksums/checksum_report.h"
#include "platform/checksums/file_sum.h"
#include "platform/files/program_search.h"
#include "platform/testing/drive_sandbox.h"
#include "platform/testing/program_run.h"
#include "platform/testing/scratch_directory.h"
#include "tools/diskset/disk_images.h"
#include "tools/diskset/disk_plan.h"
#include "tools/diskset/group_content.h"
#include "tools/diskset/host_files.h"
#include "tools/diskset/pieces.h"
#include "tools/diskset/table_description.h"
#include "tools/diskset/zip_writer.h"

namespace diskset {
namespace {

namespace fs = std::filesystem;
using platform::testing::Outcome;

// The tests share this tree and read from it; those that need a damaged or enlarged tree copy it
// to the scratch directory first.
const fs::path kSample = fs::path(TANGRIM_SOURCE_DIR) / "tools/diskset/sample_product";

// A file that cannot be read gives a marker text, so a comparison with real contents fails with a
// readable message and the test goes on.
std::string bytesOf(const fs::path& file) { return readWhole(file).value_or("<unreadable>"); }

std::vector<std::string> entriesOf(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order, so the names are sorted to compare with the expected
  // lists.
  std::sort(names.begin(), names.end());
  return names;
}

// The members of a ZIP archive, read back with libarchive: name to bytes.
std::map<std::string, std::string> membersOf(const std::string& archiveBytes) {
  std::map<std::string, std::string> members;
  struct archive* a = archive_read_new();
  archive_read_support_format_zip(a);
  EXPECT_EQ(archive_read_open_memory(a, archiveBytes.data(), archiveBytes.size()), ARCHIVE_OK);
  struct archive_entry* entry;
  while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
    // Looking the name up creates the entry, so a member without bytes still appears in the map
    // and is counted.
    std::string& bytes = members[archive_entry_pathname(entry)];
    char buffer[4096];
    // archive_read_data returns 0 at the end of a member and a negative value on an error; both
    // end the loop.
    for (la_ssize_t n; (n = archive_read_data(a, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  }
  archive_read_free(a);
  return members;
}

// What copying a group's disk directories in order leaves, joining pieces
// as the installer does: piece 1 starts a file, later pieces extend it.
std::map<std::string, std::string> joinedGroup(const std::map<std::string, fs::path>& directories,
                                               const SourceGroup& group) {
  std::map<std::string, std::string> joined;
  for (const std::string& directory : group.directories) {
    // Joining depends on order: the directories are visited as the group lists them, and pieces
    // within one directory must come in rising number. BRAXEL.ZI1 from BRAXEL1 starts BRAXEL.ZIP,
    // and BRAXEL.ZI2 from BRAXEL2 is added to it.
    for (const std::string& name : filesOf(directories.at(directory), false)) {
      const std::optional<std::string> target = joinedNameOf(name);
      if (!target) {
        // A name that is no piece is a file stored whole and keeps its name.
        joined[name] = bytesOf(directories.at(directory) / name);
      } else if (name.back() == '1') {
        joined[*target] = bytesOf(directories.at(directory) / name);
      } else {
        joined[*target] += bytesOf(directories.at(directory) / name);
      }
    }
  }
  return joined;
}

// One set as it should appear on the host; the outer list follows the disk numbers.
struct SetCase {
  const char* size;
  std::vector<std::vector<std::string>> entries;  // the top level of each disk, in name order
};

// What the first disk holds besides its directories, the same in both sets. It must stay above
// kSets, whose initialiser reads it through firstDisk; within one source file such objects are
// initialised in order of definition.
const std::vector<std::string> kFirstRoot = {"BRUVEL.SOR", "KAVRO.SOR",   "NOTELY",      "NOTELY.COM",
                                             "OSTA.SOR",   "SYS.ZIP",     "TANGRIM.SUM", "TOSKEVA.SOR",
                                             "install.cfg", "install.exe", "unzip.exe"};

std::vector<std::string> firstDisk(std::vector<std::string> directories) {
  directories.insert(directories.end(), kFirstRoot.begin(), kFirstRoot.end());
  // The sort is by byte value, as in entriesOf, so capitals come before small letters and
  // install.cfg follows the directories and the .SOR files.
  std::sort(directories.begin(), directories.end());
  return directories;
}

// These lists are written out and not taken from diskPlanOf, so a directory moved to another disk
// in the plan fails the test until it is moved here too.
const SetCase kSets[] = {
    {"3.5",
     {firstDisk({"BRAXEL1", "TRESKA", "BRISQET", "UTIL"}), {"BRAXEL2", "BRAXEL3"}, {"GELVAN", "SMITHRY", "VEILARD"},
      {"SWRIT1", "SWRIT2", "VIDEO"}, {"SWRIT3"}}},
    {"5.25",
     {firstDisk({"TRESKA", "BRISQET", "UTIL"}), {"BRAXEL1"}, {"BRAXEL2"}, {"BRAXEL3"}, {"GELVAN"},
      {"SMITHRY", "VEILARD"}, {"SWRIT1", "VIDEO"}, {"SWRIT2"}, {"SWRIT3"}}},
};

// Runs the built program as a separate process, so arguments, exit status and both output streams
// are tested together. GoogleTest makes a new fixture object for each test, so tests do not see
// each other's files.
class DisksetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The two scripts have different texts, so copies swapped on the first disk would be noticed.
    scratch_.write("install", "#!/bin/sh\necho installer\n");
    scratch_.write("unzip", "#!/bin/sh\necho unpacker\n");
  }

  Outcome diskset(const std::string& size, const fs::path& tree, const fs::path& output,
                  std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--set", size, "--installer", path("install"), "--unpacker", path("unzip")};
    // Extra options go before the two operands, and a wrong size can be passed on purpose to test
    // the refusal.
    args.insert(args.end(), more.begin(), more.end());
    args.push_back(tree.string());
    args.push_back(output.string());
    return platform::testing::runProgram(DISKSET_BINARY, args, {.directory = scratch_.path()});
  }

  // Builds a set from the sample tree into OUTPUT; the host directory of
  // every disk directory, by name.
  std::map<std::string, fs::path> build(const std::string& size, const std::string& output) {
    // A failed run is recorded but does not stop here; the caller still receives the map and meets
    // the missing files itself.
    const Outcome run = diskset(size, kSample, path(output));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::map<std::string, fs::path> directories;
    const std::vector<DiskPlan> plan = diskPlanOf(size == "3.5" ? DiskSet::ThreeAndAHalf : DiskSet::FiveAndAQuarter);
    for (size_t i = 0; i < plan.size(); ++i) {
      // The paths are worked out from the plan, not looked up on the host, so a directory put on
      // the wrong disk is missed at its expected place. Disk numbers start at 1 and the index at
      // 0.
      for (const std::string& d : plan[i].directories) directories[d] = fs::path(path(output)) / ("disk" + std::to_string(i + 1)) / d;
    }
    return directories;
  }

  std::string path(const std::string& relative) const { return (scratch_.path() / relative).string(); }

  platform::testing::ScratchDirectory scratch_;
};

// Compares the layout on the host with both the plan and the written-out lists.
TEST_F(DisksetTest, EachSetHasTheDisksMarkersAndLabelsOfTheDiskTable) {
  for (const SetCase& set : kSets) {
    build(set.size, set.size);
    const fs::path output = path(set.size);
    const std::vector<DiskPlan> plan =
        diskPlanOf(std::string(set.size) == "3.5" ? DiskSet::ThreeAndAHalf : DiskSet::FiveAndAQuarter);
    // Must stop the test on a difference, because the loop below uses one index for both lists.
    ASSERT_EQ(plan.size(), set.entries.size()) << set.size;
    // For 3.5 that is 10 entries and for 5.25 it is 18; one more would mean that the work
    // directory was left behind.
    EXPECT_EQ(entriesOf(output).size(), 2 * plan.size()) << set.size << ": a directory and a label per disk";
    for (size_t i = 0; i < plan.size(); ++i) {
      const std::string disk = "disk" + std::to_string(i + 1);
      EXPECT_EQ(entriesOf(output / disk), set.entries[i]) << set.size << " " << disk;
      EXPECT_EQ(bytesOf(output / (disk + ".label")), plan[i].label + "\n") << set.size << " " << disk;
      for (const std::string& directory : plan[i].directories) {
        EXPECT_TRUE(fs::is_directory(output / disk / directory)) << disk << " " << directory;
        EXPECT_FALSE(fs::is_empty(output / disk / directory)) << disk << " " << directory;
      }
    }
    // The option file ends its line with CR LF, unlike the label files, which end theirs with LF.
    EXPECT_EQ(bytesOf(output / "disk1/install.cfg"), std::string("Disk size: ") + set.size + "\r\n");
  }
  // The loop takes its labels from the plan that the builder also uses, so a wrong label there
  // would pass; these literal texts would catch it.
  EXPECT_EQ(bytesOf(path("3.5/disk1.label")), "INSTALLATION\\ORVANEL\\BRAXEL DISK 1\n");
  EXPECT_EQ(bytesOf(path("3.5/disk2.label")), "BRAXEL DISK 2\\3\n");
  EXPECT_EQ(bytesOf(path("5.25/disk1.label")), "INSTALLATION\\ORVANEL DISK\n");
  EXPECT_EQ(bytesOf(path("5.25/disk5.label")), "GELVANE DISK\n");
}

TEST_F(DisksetTest, FirstDiskCarriesTheProgramsAndTheSystemArchive) {
  build("3.5", "out");
  const fs::path root = path("out/disk1");
  // The copies take fixed names whatever the source files are called, here install and unzip.
  for (const auto& [copy, source] : {std::pair{"install.exe", "install"}, std::pair{"unzip.exe", "unzip"}}) {
    EXPECT_EQ(bytesOf(root / copy), bytesOf(path(source))) << copy;
    // The copies must be executable by their owner on the host.
    EXPECT_NE(fs::status(root / copy).permissions() & fs::perms::owner_exec, fs::perms::none) << copy;
  }
  for (const char* name : {"NOTELY", "NOTELY.COM", "KAVRO.SOR", "OSTA.SOR", "TOSKEVA.SOR", "BRUVEL.SOR"}) {
    EXPECT_EQ(bytesOf(root / name), bytesOf(kSample / "first" / name)) << name;
  }
  const std::map<std::string, std::string> members = membersOf(bytesOf(root / "SYS.ZIP"));
  // Stops here on a wrong count; with exactly two members, the two lookups below cover the whole
  // archive.
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members.at("TANGRIM.CFG"), bytesOf(kSample / "system/TANGRIM.CFG"));
  EXPECT_EQ(members.at("TANGRIMK.EXE"), bytesOf(kSample / "system/TANGRIMK.EXE"));
}

// TANGRIM.SUM lists what an installation puts in the product directory
// unchanged, each file with the figures of the tree's (or the disk's table).
TEST_F(DisksetTest, FirstDiskListsTheProductFilesWithTheirSums) {
  build("3.5", "out");
  // The list is read back with the project's own reader, so the test also shows that its format
  // can be parsed.
  const platform::ReadReport list = platform::readChecksumReport(bytesOf(path("out/disk1/TANGRIM.SUM")));
  ASSERT_EQ(list.problem, "");
  // Keys are names as the list writes them, with a backslash below a directory, and values are the
  // files whose sums they must match. TANGRIMK.EXE is listed although it travels inside SYS.ZIP,
  // and TANGRIM.CFG from the same archive is not.
  const std::map<std::string, fs::path> expected = {
      {"EXAMPLES\\CUSTLIST.SC", kSample / "program/EXAMPLES/CUSTLIST.SC"},
      {"EXAMPLES\\README.TXT", kSample / "program/EXAMPLES/README.TXT"},
      {"NOTELY", kSample / "first/NOTELY"},
      {"NOTELY.COM", kSample / "first/NOTELY.COM"},
      {"TANGRIM.EXE", kSample / "program/TANGRIM.EXE"},
      {"TANGRIM.HLP", kSample / "program/TANGRIM.HLP"},
      {"TANGRIM.MSG", kSample / "program/TANGRIM.MSG"},
      {"TANGRIM.OVL", kSample / "program/TANGRIM.OVL"},
      {"TANGRIMK.EXE", kSample / "system/TANGRIMK.EXE"},
  };
  // Equal counts, together with the lookup of each listed name below, leave no room for a missing
  // file unless a name is listed twice.
  ASSERT_EQ(list.files.size(), expected.size());
  std::array<uint8_t, platform::kSumBlockSize> buffer;
  for (const platform::ListedFile& listed : list.files) {
    ASSERT_TRUE(expected.contains(listed.name)) << listed.name;
    const platform::FileSum sum = platform::sumFile(expected.at(listed.name).string(), buffer);
    EXPECT_TRUE(platform::figuresMatch(listed, sum.figures)) << listed.name;
  }
}

// Joining each group's pieces gives its archive byte for byte (as the
// builder's archive writer makes it from the tree) and the loose programs
// as the tree has them; the archive holds every other file of the tree.
TEST_F(DisksetTest, PiecesJoinBackToTheArchivesAndProgramsInBothSets) {
  for (const SetCase& set : kSets) {
    const std::map<std::string, fs::path> directories = build(set.size, set.size);
    for (const SourceGroup& group : sourceGroups()) {
      const fs::path source = kSample / group.source;
      // The test sorts the source files with the builder's own function, so it checks that the
      // chosen files arrive intact, not that the choice is right.
      const GroupContent content = classifyGroupFiles(filesOf(source, true));
      const std::map<std::string, std::string> joined = joinedGroup(directories, group);
      std::vector<ArchiveMember> members;
      for (const std::string& m : content.archiveMembers) members.push_back({m, source / m});
      const fs::path expected = path(group.archiveName);
      // Both sets use the same scratch path, so the archive left by the first round is removed
      // before the second writes its own.
      fs::remove(expected);
      ASSERT_EQ(writeZipArchive(expected, members), "");
      ASSERT_TRUE(joined.contains(group.archiveName)) << set.size << " " << group.source;
      // Comparing whole archives works only if the writer gives equal bytes for equal members in
      // equal order.
      EXPECT_EQ(joined.at(group.archiveName), bytesOf(expected)) << set.size << " " << group.source;
      const std::map<std::string, std::string> unpacked = membersOf(joined.at(group.archiveName));
      // The count rules out extra members, and the loop then compares the contents of the expected
      // ones.
      EXPECT_EQ(unpacked.size(), content.archiveMembers.size()) << group.source;
      for (const std::string& m : content.archiveMembers) EXPECT_EQ(unpacked.at(m), bytesOf(source / m)) << m;
      for (const std::string& loose : content.loose) {
        EXPECT_EQ(joined.at(loose), bytesOf(source / loose)) << set.size << " " << loose;
      }
    }
    // The sample is large enough that the archive, the program and the
    // Scriptwright program are all split.
    EXPECT_TRUE(fs::exists(directories.at("BRAXEL1") / "BRAXEL.ZI1")) << set.size;
    EXPECT_TRUE(fs::exists(directories.at("BRAXEL2") / "BRAXEL.ZI2")) << set.size;
    EXPECT_TRUE(fs::exists(directories.at("GELVAN") / "TANGRIM.EX3")) << set.size;
    EXPECT_TRUE(fs::exists(directories.at("SWRIT2") / "SWRIT.EX2")) << set.size;
  }
}

TEST_F(DisksetTest, PackageTablesOpenWithTheTableLibraryAndHaveTheirIndexes) {
  const std::map<std::string, fs::path> directories = build("5.25", "out");
  platform::testing::DriveSandbox sandbox;
  // Counted so that the test cannot pass by finding no tables at all.
  int tables = 0;
  for (const SourceGroup& group : sourceGroups()) {
    const fs::path source = kSample / group.source;
    for (const std::string& table : classifyGroupFiles(filesOf(source, true)).tables) {
      ++tables;
      // The description in the source tree is the reference; the numbers of records and fields in
      // the finished table must agree with it.
      const TableDescription d = parseTableDescription(bytesOf(source / (table + ".table"))).description;
      // Tables are expected in the first directory of their group, even where the archive runs on
      // into later ones.
      const fs::path onDisk = directories.at(group.directories.front()) / table;
      // Tables are named by DOS paths: the disk directory becomes drive C:.
      sandbox.useDrives(("C=" + onDisk.parent_path().string()).c_str());
      fiximp::TableHandle* handle = fiximp::openTableForReading(table);
      // Stops the test on a null handle, since the lines below read through it.
      ASSERT_NE(handle, nullptr) << table << ": " << fiximp::tableErrorText();
      const fiximp::TableHeader* header = fiximp::tableHeaderOf(handle);
      EXPECT_EQ(header->tableName, table);
      EXPECT_EQ(header->recordCount, d.records.size()) << table;
      EXPECT_EQ(header->fieldCount, d.fieldNames.size()) << table;
      // The header was obtained through the handle, so it is read in full before the table is
      // closed.
      fiximp::closeTable(handle);
      EXPECT_TRUE(fs::exists(onDisk.string() + ".DB")) << table;
      // Checks both directions: an index where the description asks for one, and none where it
      // does not.
      EXPECT_EQ(fs::exists(onDisk.string() + ".PX"), d.index) << table;
      if (d.index) {
        EXPECT_GE(fs::file_size(onDisk.string() + ".PX"), 0x2Eu) << table;
      }
    }
  }
  EXPECT_EQ(tables, 6);
  // Named examples make sure that the sample holds tables of both kinds, with an index and
  // without.
  EXPECT_TRUE(fs::exists(directories.at("TRESKA") / "CUSTOMER.PX"));
  EXPECT_TRUE(fs::exists(directories.at("VIDEO") / "TITLES.PX"));
  EXPECT_FALSE(fs::exists(directories.at("BRISQET") / "STOCK.PX"));
}

TEST_F(DisksetTest, TheSameTreeGivesTheSameBytes) {
  build("3.5", "one");
  build("3.5", "two");
  const std::vector<std::string> files = filesOf(path("one"), true);
  // The lists are compared first; the loop follows the names of the first build and would not
  // notice an extra file in the second.
  EXPECT_EQ(files, filesOf(path("two"), true));
  for (const std::string& file : files) EXPECT_EQ(bytesOf(path("one/" + file)), bytesOf(path("two/" + file))) << file;
}

TEST_F(DisksetTest, BadInputGivesAMessageAndLeavesNoDisks) {
  // Three copies are made: one stays whole for the cases about output and disk size, one loses a
  // package, and one gets a configuration file that is too short.
  fs::copy(kSample, path("tree"), fs::copy_options::recursive);
  fs::copy(kSample, path("novideo"), fs::copy_options::recursive);
  fs::remove_all(path("novideo/packages/VIDEO"));
  fs::copy(kSample, path("badcfg"), fs::copy_options::recursive);
  // At 400 bytes the file falls below the 412 that the expected message names.
  fs::resize_file(path("badcfg/system/TANGRIM.CFG"), 400);
  // One file is enough to make this output directory count as not empty.
  scratch_.write("full/something", "x");
  const struct {
    const char* name;
    std::string tree;
    std::string output;
    std::vector<std::string> more;
    std::string message;
  } cases[] = {
      {"missing tree", path("nowhere"), path("out1"), {}, "diskset: " + path("nowhere") + ": no such directory\n"},
      {"package missing", path("novideo"), path("out2"), {},
       "diskset: " + path("novideo/packages/VIDEO") + ": no such directory\n"},
      {"short configuration", path("badcfg"), path("out3"), {},
       "diskset: " + path("badcfg/system/TANGRIM.CFG") + ": shorter than 412 bytes\n"},
      {"output not empty", path("tree"), path("full"), {}, "diskset: " + path("full") + ": not empty\n"},
      {"disks too small", path("tree"), path("out4"), {"--disk-size", "20000"},
       "diskset: disk1 (INSTALLATION\\ORVANEL\\BRAXEL DISK 1) needs "},
  };
  for (const auto& c : cases) {
    // All cases use the 3.5-inch set, because the last message contains the label of its first
    // disk.
    const Outcome run = diskset("3.5", c.tree, c.output, c.more);
    EXPECT_EQ(run.status, 1) << c.name;
    // Only the start is compared: the message about small disks goes on with a byte count that
    // depends on the sample.
    EXPECT_EQ(run.err.substr(0, c.message.size()), c.message) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    // Holds for the directory that was already filled as well, as the build must stop before it
    // adds a disk there.
    EXPECT_FALSE(fs::exists(fs::path(c.output) / "disk1")) << c.name;
  }
}

// Each image, of its set's size, holds the tree of the same disk of the
// directory set: the same files, bytes and times (to FAT's two seconds).
TEST_F(DisksetTest, ImagesHoldTheDisksOfTheDirectorySet) {
  const std::optional<std::string> mcopy = platform::findProgram("mcopy");
  // The images need outside programs, so a machine without them skips the test and reports which
  // one is missing.
  if (!checkImageTools().empty() || !mcopy) GTEST_SKIP() << checkImageTools();
  for (const SetCase& set : kSets) {
    SCOPED_TRACE(set.size);
    // The directory set built from the same tree serves as the reference for the contents of the
    // images.
    build(set.size, std::string("dirs") + set.size);
    const std::string images = path(std::string("images") + set.size);
    const Outcome run = diskset(set.size, kSample, images, {"--images"});
    ASSERT_EQ(run.status, 0) << run.err;
    for (size_t disk = 1; disk <= set.entries.size(); ++disk) {
      const std::string name = "disk" + std::to_string(disk);
      SCOPED_TRACE(name);
      const fs::path image = fs::path(images) / (name + ".img");
      EXPECT_EQ(fs::file_size(image), std::string(set.size) == "3.5" ? 1474560u : 1228800u);
      // The directory an image was made from must be gone.
      EXPECT_FALSE(fs::exists(fs::path(images) / name));
      const fs::path original = path(std::string("dirs") + set.size + "/" + name);
      EXPECT_EQ(bytesOf(fs::path(images) / (name + ".label")), bytesOf(original.string() + ".label"));
      const fs::path extracted = path("extracted/" + std::string(set.size) + "/" + name);
      fs::create_directories(extracted);
      // Copies the root of the image to the host: -s takes in subdirectories and -m keeps
      // modification times, without which the comparison of times below would fail.
      const Outcome read =
          platform::testing::runProgram(*mcopy, {"-s", "-m", "-i", image.string(), "::/", extracted.string() + "/"}, {});
      ASSERT_EQ(read.status, 0) << read.err;
      const std::vector<std::string> files = filesOf(original, true);
      // Comparing the lists first also catches files that exist in the image alone.
      EXPECT_EQ(filesOf(extracted, true), files);
      for (const std::string& file : files) {
        EXPECT_EQ(bytesOf(extracted / file), bytesOf(original / file)) << file;
        // FAT stores times in steps of two seconds, so an odd second is off by one: 11 can come
        // back as 10.
        EXPECT_LE(std::abs(*modificationTime(extracted / file) - *modificationTime(original / file)), 1) << file;
      }
    }
  }
}

// More than a disk's root directory can hold is refused, and nothing is
// left; so is a disk size given with images.
TEST_F(DisksetTest, AProductThatDoesNotFitOnImagesIsRefused) {
  if (!checkImageTools().empty()) GTEST_SKIP() << checkImageTools();
  fs::copy(kSample, path("crowded"), fs::copy_options::recursive);
  // 230 files are more than the 224 root entries by themselves, yet at one sector each they take
  // just 117,760 bytes, so the root directory runs out before the space does.
  for (int i = 0; i < 230; ++i) scratch_.write("crowded/first/F" + std::to_string(i) + ".TXT", "x");
  const Outcome run = diskset("3.5", path("crowded"), path("out"), {"--images"});
  EXPECT_EQ(run.status, 1);
  // The whole message is compared, including the translation of mcopy's own error into plain
  // words.
  EXPECT_EQ(run.err, "diskset: disk1 (INSTALLATION\\ORVANEL\\BRAXEL DISK 1) does not fit on a disk: its root "
                     "directory holds at most 224 entries\n");
  // The output directory itself remains, but the failed image, the disk directories and the labels
  // are gone.
  EXPECT_TRUE(fs::is_empty(path("out")));
  // Status 2 shows that the two options are refused while parsing, before the builder runs.
  EXPECT_EQ(diskset("3.5", kSample, path("out"), {"--images", "--disk-size", "2000000"}).status, 2);
}

TEST_F(DisksetTest, UsageAndFrontDoors) {
  // Two operands without any option: the set and both programs are missing, so the usage goes to
  // standard error.
  const Outcome noSet = platform::testing::runProgram(DISKSET_BINARY, {"tree", "out"}, {});
  EXPECT_EQ(noSet.status, 2);
  EXPECT_TRUE(noSet.err.starts_with("usage: diskset --set 3.5|5.25")) << noSet.err;
  // Everything but the set name is valid here, so the status can only come from "3", which is not
  // accepted as short for "3.5".
  const Outcome badSet = diskset("3", kSample, path("out"));
  EXPECT_EQ(badSet.status, 2);
  // Help goes to standard output with status 0, although the same usage line after a mistake goes
  // to standard error.
  const Outcome help = platform::testing::runProgram(DISKSET_BINARY, {"--help"}, {});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("usage: diskset")) << help.out;
}

}  // namespace
}  // namespace diskset
