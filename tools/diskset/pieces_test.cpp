// Split-file names as the installer joins them, and the cut of a group's
// files across its disk directories.
#include "tools/diskset/pieces.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/diskset/group_content.h"

namespace diskset {
namespace {

// FOO.ZIP gives nothing because a piece must end in a digit, while ZI1 just meets the
// three-character minimum. foo.ex1 fails because the two letters before the digit are compared in
// capitals.
TEST(PieceNames, JoinAsTheInstallerJoinsThem) {
  const struct {
    const char* piece;
    std::optional<std::string> joined;
  } cases[] = {
      {"BRAXEL.ZI1", "BRAXEL.ZIP"},    {"BRAXEL.ZI9", "BRAXEL.ZIP"},
      {"TANGRIM.EX2", "TANGRIM.EXE"},  {"TANGRIMK.EX1", "TANGRIM.EXE"},
      {"SWRIT.EX3", "SWRIT.EXE"},      {"MYSWRIT.EX1", "SWRIT.EXE"},
      {"FOO.EX1", "FOO.EXE"},          {"FOO.ZIP", std::nullopt},
      {"FOO.EXE", std::nullopt},       {"NOTELY", std::nullopt},
      {"A.B1", std::nullopt},          {"ZI1", "ZIP"},
      {"foo.ex1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(joinedNameOf(c.piece), c.joined) << c.piece;
}

// NOTELY.COM fails because its piece NOTELY.CO1 has neither ZI nor EX before the digit, and
// SWRITX.EXE because SWRITX.EX1 joins into SWRIT.EXE.
TEST(PieceNames, OnlyFilesWhosePiecesJoinBackMayBeSplit) {
  EXPECT_TRUE(splittable("BRAXEL.ZIP"));
  EXPECT_TRUE(splittable("TANGRIM.EXE"));
  EXPECT_TRUE(splittable("SWRIT.EXE"));
  EXPECT_TRUE(splittable("TESSARY.EXE"));
  EXPECT_FALSE(splittable("TANGRIMK.EXE"));  // its pieces would become TANGRIM.EXE
  EXPECT_FALSE(splittable("SWRITX.EXE"));
  EXPECT_FALSE(splittable("NOTELY.COM"));
  EXPECT_FALSE(splittable("tangrim.exe"));
}

// A table in a subdirectory is an archive member like its neighbours; ORDERS.table at the top
// counts as a table and loses its suffix. The comparisons also fix the order within each list.
TEST(GroupFiles, LooseProgramsTablesAndTheRest) {
  const GroupContent content = classifyGroupFiles(
      {"EXAMPLES/A.EXE", "EXAMPLES/B.table", "ORDERS.table", "SWRITX.EXE", "TANGRIM.EXE", "TANGRIM.HLP",
       "long-name.exe"});
  EXPECT_EQ(content.loose, std::vector<std::string>({"TANGRIM.EXE"}));
  EXPECT_EQ(content.tables, std::vector<std::string>({"ORDERS"}));
  EXPECT_EQ(content.archiveMembers,
            std::vector<std::string>({"EXAMPLES/A.EXE", "EXAMPLES/B.table", "SWRITX.EXE", "TANGRIM.HLP",
                                      "long-name.exe"}));
}

// Every byte lands once, in order; each directory gets a share of the run
// and none is left empty; pieces are numbered from 1 in directory order.
TEST(CutAcrossDirectories, CoversEveryByteAndFillsEveryDirectory) {
  // {100} over 3 directories has a share of 34 and is cut into 34, 34 and 32 bytes. {10, 0, 10}
  // over 2 puts an empty file exactly on the cut at byte 10.
  const struct {
    std::vector<uint64_t> sizes;
    size_t directories;
  } cases[] = {
      {{13000, 24000}, 4}, {{100}, 1}, {{100}, 3}, {{10, 0, 10}, 2}, {{1, 1, 1, 1}, 4}, {{7, 50, 3}, 3},
  };
  for (const auto& c : cases) {
    const std::vector<Piece> pieces = cutAcrossDirectories(c.sizes, c.directories);
    std::map<size_t, uint64_t> covered, inDirectory;
    std::map<size_t, int> lastNumber;
    for (const Piece& p : pieces) {
      // covered holds the bytes of this item seen so far, so a gap, an overlap or a piece out of
      // order shows up as a wrong offset.
      EXPECT_EQ(p.offset, covered[p.item]) << "item " << p.item;
      covered[p.item] += p.length;
      inDirectory[p.directory] += p.length;
      // Number 0 marks a whole file and is not counted; a new map entry starts at 0, so the first
      // piece must be 1.
      if (p.number != 0) {
        EXPECT_EQ(p.number, ++lastNumber[p.item]) << "item " << p.item;
      }
    }
    uint64_t total = 0;
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      EXPECT_EQ(covered[i], c.sizes[i]) << "item " << i;
      total += c.sizes[i];
    }
    const uint64_t share = (total + c.directories - 1) / c.directories;
    // Indexing the map makes an entry even for a piece of no bytes, so this counts the directories
    // that were given a piece.
    EXPECT_EQ(inDirectory.size(), c.directories) << "sizes " << c.sizes.size();
    for (const auto& [directory, bytes] : inDirectory) EXPECT_LE(bytes, share) << "directory " << directory;
  }
}

// The share is 10, so the cut falls exactly between the files: the first one's last byte is 9, and
// 9 / 10 is still directory 0.
TEST(CutAcrossDirectories, AFileInsideOneShareStaysWhole) {
  const std::vector<Piece> pieces = cutAcrossDirectories({10, 10}, 2);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].number, 0);
  EXPECT_EQ(pieces[0].directory, 0u);
  EXPECT_EQ(pieces[1].number, 0);
  EXPECT_EQ(pieces[1].directory, 1u);
}

}  // namespace
}  // namespace diskset
