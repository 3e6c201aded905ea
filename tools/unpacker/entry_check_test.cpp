// Which names and kinds of entry are written, and how members are named.
#include "tools/unpacker/entry_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace unpacker {
namespace {

// One row: a name and a kind, with the exact words expected back.
struct RefusalCase {
  const char* name;
  EntryKind kind;
  const char* reason;  // nullptr: accepted
};

// The rows for links, devices and the like have plain names, so that only their kind can be the
// reason. "X:Y" and "SUB/C:X" both hold a colon, but just the first has it after a letter at the
// very start, hence the different reasons. "SUB\\.." would stay inside the destination and is
// refused all the same.
TEST(EntryCheck, RefusesEveryNameOrKindThatLeavesTheDestination) {
  const RefusalCase cases[] = {
      {"README.TXT", EntryKind::File, nullptr},
      {"SUB/DIR/", EntryKind::Directory, nullptr},
      {"SUB\\DATA.DB", EntryKind::File, nullptr},
      {"./A.TXT", EntryKind::File, nullptr},
      {"A..B.TXT", EntryKind::File, nullptr},
      {"...", EntryKind::File, nullptr},
      {"X:Y", EntryKind::File, "a name with a drive letter"},
      {"/etc/passwd", EntryKind::File, "an absolute name"},
      {"\\AUTOEXEC.BAT", EntryKind::File, "an absolute name"},
      {"C:EVIL.TXT", EntryKind::File, "a name with a drive letter"},
      {"c:\\EVIL.TXT", EntryKind::File, "a name with a drive letter"},
      {"../EVIL.TXT", EntryKind::File, "a name that climbs out of the destination with \"..\""},
      {"..\\EVIL.TXT", EntryKind::File, "a name that climbs out of the destination with \"..\""},
      {"SUB/../../EVIL", EntryKind::File, "a name that climbs out of the destination with \"..\""},
      {"SUB\\..", EntryKind::Directory, "a name that climbs out of the destination with \"..\""},
      {"", EntryKind::File, "an empty name"},
      {"SUB/C:X", EntryKind::File, "a name holding a colon or a control character"},
      {"TITLE\x1b]0;x\x07.TXT", EntryKind::File, "a name holding a colon or a control character"},
      {"SUB\tTAB/A", EntryKind::File, "a name holding a colon or a control character"},
      {"./", EntryKind::Directory, "an empty name"},
      {"LINK", EntryKind::SymbolicLink, "a symbolic link"},
      {"HARD", EntryKind::HardLink, "a hard link"},
      {"TTY", EntryKind::Device, "a device"},
      {"PIPE", EntryKind::Fifo, "a FIFO"},
      {"SOCKET", EntryKind::Other, "neither a file nor a directory"},
  };
  for (const RefusalCase& c : cases) {
    // A wrongly accepted name compares as "accepted", so the failure shows it in words and no
    // empty optional is read.
    const std::optional<std::string> refusal = refusalOf(c.name, c.kind);
    if (c.reason == nullptr)
      EXPECT_FALSE(refusal) << c.name << ": " << *refusal;
    else
      EXPECT_EQ(refusal.value_or("accepted"), c.reason) << c.name;
  }
}

// Doubled slashes leave empty parts between them, which must vanish along with ".".
TEST(EntryCheck, NamePartsSplitAtEitherSlash) {
  EXPECT_EQ(nameParts("SUB\\DIR/./FILE.TXT"), (std::vector<std::string>{"SUB", "DIR", "FILE.TXT"}));
  // Joining turns backslashes into '/' and puts none at the front, so the path is relative.
  EXPECT_EQ(joinParts(nameParts("//A\\\\B/")), "A/B");
}

// All parts must agree: a file's name alone does not find it in "SUB", nor does the beginning of a
// name.
TEST(EntryCheck, MembersAreNamedAsDosNamesThem) {
  // The literals of the last row are split after the escape, since the letter A would be read as
  // one more hexadecimal digit.
  struct {
    const char* entry;
    const char* member;
    bool named;
  } const cases[] = {
      {"TANGRIM.CFG", "tangrim.cfg", true},
      {"Sub/Data.Db", "\\SUB\\DATA.DB", true},
      {"SUB\\DATA.DB", "sub/data.db", true},
      {"SUB/DATA.DB", "DATA.DB", false},
      {"DATA.DB", "DATA.D", false},
      {"\xc7" "A.TXT", "\xe7" "A.TXT", false},  // only ASCII letters have a case
  };
  // The message names both sides, as a bare true or false would not tell which row failed.
  for (const auto& c : cases) EXPECT_EQ(namesMember(c.entry, c.member), c.named) << c.entry << " / " << c.member;
}

}  // namespace
}  // namespace unpacker
