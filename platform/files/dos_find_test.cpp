/*
 * Checks wildcard matching on bare strings, then directory searches against real files that a
 * DriveSandbox lays out. Searches take DOS paths in which drive, separators and letter case follow
 * DOS rules, while the names that come back are spelled as on disk. An empty result leaves its
 * reason in errno. Tests that look at more than names compare or count the results first, since
 * they then index into them.
 */
#include "platform/files/dos_find.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/drive_sandbox.h"

namespace platform {
namespace {

using testing::DriveSandbox;

// Name and extension are matched apart: "*.T*" against "a.txt.b" compares T* with the extension b
// and fails. A '?' takes at most one character, so ZI? covers ZI and ZI1 but not ZI12.
TEST(WildcardMatch, DosRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.*", "README", true},        // "*.*" takes names without extension
      {"*.*", "table.db", true},
      {"*.*", ".hidden", true},
      {"*", "README", true},
      {"*", "README.TXT", false},     // no dot: no extension
      {"X.", "x", true},
      {"X.", "x.txt", false},
      {"*.db", "TABLE.DB", true},     // case does not matter
      {"TABLE.DB", "table.db", true},
      {"TABLE.DB", "table.dbf", false},
      {"*.ZI?", "X.ZI1", true},
      {"*.ZI?", "X.ZI", true},        // '?' may match nothing at the end of a part
      {"*.ZI?", "X.ZI12", false},
      {"??.DB", "A.DB", true},
      {"?.DB", "AB.DB", false},
      {"A?C.*", "ABC.TXT", true},
      {"A?C.*", "AC.TXT", false},     // '?' inside a part needs a character
      {"A*Z.TXT", "ABC.TXT", true},   // the rest of a part after '*' is ignored
      {"*.T*", "a.b.txt", true},      // the last dot splits the name
      {"*.T*", "a.txt.b", false},
      {"", "", true},
      {"", "X", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
  }
  EXPECT_TRUE(hasWildcards("A?.DB"));
  EXPECT_FALSE(hasWildcards("C:\\DIR\\A.DB"));
}

// Keeps the order of the results, so comparing the names also checks the sorting.
std::vector<std::string> namesOf(const std::vector<FoundFile>& found) {
  std::vector<std::string> names;
  for (const auto& entry : found) names.push_back(entry.name);
  return names;
}

TEST(FindFiles, SortedWithoutRegardToCase) {
  DriveSandbox box;
  for (const char* name : {"X.ZI2", "x.zi1", "X.ZIP", "b.DB", "A.db", "Other.txt", "noext"}) {
    box.makeFile(std::string("Disk1/") + name, "1234");
  }
  box.makeDirectory("Disk1/Sub.dir");
  using Names = std::vector<std::string>;
  // '?' also takes the P of ZIP, and the mixed case shows that x.zi1 sorts before X.ZI2, where
  // plain byte order would put it last.
  EXPECT_EQ(namesOf(findFiles("DISK1\\*.ZI?")), (Names{"x.zi1", "X.ZI2", "X.ZIP"}));
  EXPECT_EQ(namesOf(findFiles("c:\\disk1\\*.db")), (Names{"A.db", "b.DB"}));
  EXPECT_EQ(namesOf(findFiles("disk1/*")), (Names{"noext"}));
  auto all = findFiles("Disk1\\*.*");
  // "*.*" lists directories too; Sub.dir lands at index 4, which the check below relies on.
  EXPECT_EQ(namesOf(all), (Names{"A.db", "b.DB", "noext", "Other.txt", "Sub.dir", "x.zi1",
                                 "X.ZI2", "X.ZIP"}));
  ASSERT_EQ(all.size(), 8u);
  EXPECT_TRUE(all[4].isDirectory);
  EXPECT_FALSE(all[0].isDirectory);
  EXPECT_EQ(all[0].size, 4);
}

// The kinds alone come from the listing where it tells them; a link is
// looked through, as with sizes and times.
TEST(FindFiles, KindsAloneMatchTheFullLook) {
  DriveSandbox box;
  box.makeFile("Disk1/FILE.DAT", "1234");
  box.makeDirectory("Disk1/SUB");
  std::filesystem::create_directory_symlink(box.path("Disk1/SUB"), box.path("Disk1/TODIR"));
  std::filesystem::create_symlink(box.path("Disk1/FILE.DAT"), box.path("Disk1/TOFILE"));
  // GONE is never created, so looking through this link finds nothing; both ways of listing must
  // still agree on it.
  std::filesystem::create_symlink(box.path("Disk1/GONE"), box.path("Disk1/DANGLING"));
  const auto full = findFiles("DISK1\\*.*");
  const auto kinds = findFiles("DISK1\\*.*", FoundDetail::KindOnly);
  // Stops here if the lists differ, because the loop pairs entries by index.
  ASSERT_EQ(namesOf(kinds), namesOf(full));
  for (std::size_t i = 0; i < full.size(); ++i) EXPECT_EQ(kinds[i].isDirectory, full[i].isDirectory) << full[i].name;
  // SUB and the link TODIR; without this count, two listings wrong in the same way would pass.
  EXPECT_EQ(std::count_if(kinds.begin(), kinds.end(), [](const FoundFile& file) { return file.isDirectory; }), 2);
}

TEST(FindFiles, RelativeToTheDrivesCurrentDirectory) {
  DriveSandbox box;
  box.makeFile("Floppy/Disk2/Install.exe", "");
  std::string drives = "A=" + box.path("Floppy");
  box.useDrives(drives.c_str());
  ASSERT_TRUE(changeDirectory("A:\\DISK2"));
  // No separator follows the colon, so the search starts in A's current directory, \Disk2, set
  // just above.
  EXPECT_EQ(namesOf(findFiles("A:*.EXE")), std::vector<std::string>{"Install.exe"});
  EXPECT_EQ(namesOf(findFiles("A:\\DISK2\\INSTALL.EXE")), std::vector<std::string>{"Install.exe"});
}

TEST(FindFiles, NothingFoundSetsTheReason) {
  DriveSandbox box;
  box.makeFile("A.TXT", "");
  errno = 0;
  EXPECT_TRUE(findFiles("*.DB").empty());
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(findFiles("NODIR\\*.*").empty());
  EXPECT_EQ(errno, ENOENT);
  // An unmapped drive is told apart from a missing file or directory by its own error.
  EXPECT_TRUE(findFiles("Q:\\*.*").empty());
  EXPECT_EQ(errno, ENODEV);
}

}  // namespace
}  // namespace platform
