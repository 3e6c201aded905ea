// The programs on a drive of floppy images made by the disk-set builder:
// KORVE sums the installer on the first disk of an image set, fiximp reads
// its spec file and source from an image, and a table it would write there
// is refused as on a write-protected disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/program_search.h"
#include "platform/testing/disk_programs.h"
#include "platform/testing/program_run.h"
#include "platform/testing/scratch_directory.h"
#include "tools/diskset/disk_images.h"

namespace diskset {
namespace {

namespace fs = std::filesystem;
using platform::testing::Outcome;
using platform::testing::runProgram;

const fs::path kSales = fs::path(TANGRIM_SOURCE_DIR) / "examples/sales";

class ImageDrivePrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!checkImageTools().empty()) GTEST_SKIP() << checkImageTools();
    fs::create_directories(driveC_);
  }
  Outcome runIn(const fs::path& directory, const std::string& program, const std::vector<std::string>& args,
                const std::string& drives) const {
    return runProgram(program, args, {.directory = directory, .env = {"DOS_DRIVES=" + drives}});
  }
  // A disk tree holding the example's source and a spec for it whose
  // source is A:\SALES.TXT and whose table is `table`.
  fs::path salesTree(const std::string& table) const {
    const fs::path tree = scratch_.path() / "tree";
    fs::create_directories(tree);
    fs::copy_file(kSales / "SALES.TXT", tree / "SALES.TXT");
    scratch_.write("spec.txt", "Table Name: " + table +
                                   "\nAction: Create\nSource File Name: A:\\SALES.TXT\nRecord Length: 46\n"
                                   "Field: Customer A20 1 20\nField: Amount $ 21 11\nField: \"Sale Date\" D 33 10\n"
                                   "Field: Quantity S 43 4\n");
    const std::string text = (scratch_.path() / "spec.txt").string();
    const Outcome written = runProgram(SPECTEXT_BINARY, {"write", text, (tree / "SALES.SPC").string()}, {});
    EXPECT_EQ(written.status, 0) << written.err;
    return tree;
  }
  std::string imageOf(const fs::path& tree) const {
    const fs::path image = scratch_.path() / "sales.img";
    EXPECT_EQ(writeDiskImage(tree, image, DiskSet::ThreeAndAHalf, "SALES"), "");
    return image.string();
  }

  platform::testing::ScratchDirectory scratch_;
  const fs::path driveC_ = scratch_.path() / "C";
};

// The last line but one of the report: the grand totals of sum and length.
std::string grandTotals(const std::string& report) {
  const size_t at = report.find("Grand Totals");
  return at == std::string::npos ? "" : report.substr(at, report.find('\n', at) - at);
}

TEST_F(ImageDrivePrograms, KorveSumsTheInstallerOnTheFirstImage) {
  const fs::path disks = scratch_.path() / "disks";
  const std::string product = (fs::path(TANGRIM_SOURCE_DIR) / "tools/diskset/sample_product").string();
  const std::string installer = platform::testing::programForDisk(INSTALL_PROGRAM_BINARY, scratch_.path());
  const std::string unpacker = platform::testing::programForDisk(UNPACKER_BINARY, scratch_.path());
  const Outcome built = runProgram(DISKSET_BINARY, {"--images", "--set", "3.5", "--installer", installer, "--unpacker",
                                                    unpacker, product, disks.string()},
                                   {});
  ASSERT_EQ(built.status, 0) << built.err;
  const std::string drives = "A=" + (disks / "disk1.img").string() + "|" + (disks / "disk2.img").string() +
                             ",C=" + driveC_.string();
  const Outcome onImage = runIn(driveC_, KORVE_BINARY, {"A:\\INSTALL.EXE"}, drives);
  EXPECT_EQ(onImage.status, 0) << onImage.out << onImage.err;
  EXPECT_NE(onImage.out.find("A:\\INSTALL.EXE"), std::string::npos) << onImage.out;
  const Outcome onHost = runIn(driveC_, KORVE_BINARY, {installer}, "C=" + driveC_.string());
  EXPECT_EQ(grandTotals(onImage.out), grandTotals(onHost.out));
  EXPECT_NE(grandTotals(onHost.out), "");
}

// The same import as from the example's own directory: the same report.
TEST_F(ImageDrivePrograms, FiximpReadsItsSpecAndSourceFromAnImage) {
  const fs::path tree = salesTree("SALES");
  const std::string image = imageOf(tree);
  const Outcome fromImage = runIn(driveC_, FIXIMP_BINARY, {"A:\\SALES.SPC"}, "A=" + image + ",C=" + driveC_.string());
  EXPECT_EQ(fromImage.status, 6) << fromImage.out << fromImage.err;  // the example has refused fields
  EXPECT_EQ(fromImage.err, "");
  EXPECT_TRUE(fs::exists(driveC_ / "SALES.db"));
  fs::remove(driveC_ / "SALES.db");
  const Outcome fromDirectory =
      runIn(driveC_, FIXIMP_BINARY, {"A:\\SALES.SPC"}, "A=" + tree.string() + ",C=" + driveC_.string());
  EXPECT_EQ(fromImage.out, fromDirectory.out);
}

TEST_F(ImageDrivePrograms, FiximpCannotWriteATableOnAnImage) {
  const std::string image = imageOf(salesTree("A:\\SALES"));
  const Outcome run = runIn(driveC_, FIXIMP_BINARY, {"A:\\SALES.SPC"}, "A=" + image + ",C=" + driveC_.string());
  EXPECT_EQ(run.status, 4) << run.out << run.err;
  EXPECT_NE(run.out.find("Cannot create table A:\\SALES\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "fiximp: Cannot create table A:\\SALES: Read-only file system (drive A: "
                     "holds the floppy image " + image + ", which is write-protected)\n");
}

}  // namespace
}  // namespace diskset
