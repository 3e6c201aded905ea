// Which outside names may become a path.
#include "platform/files/plain_name.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/printable_text.h"

namespace platform {
namespace {

TEST(PlainName, OnePartOfAPathAndNothingElse) {
  // A std::string rather than a C string, so that a name can carry a NUL byte inside it.
  struct Case {
    std::string name;
    bool plain;
  };
  // The explicit length 5 keeps the NUL and the X after it; without it the name would end at "NUL"
  // and be plain.
  const Case cases[] = {
      {"README.TXT", true},       {"NOTELY", true},           {".hidden", true},
      {"...", true},              {"A..B", true},             {"with blank", true},
      {"\xc3\x84RGER.TXT", true},  {"", false},                {".", false},
      {"..", false},              {"X\\..\\..\\CONFIG.SYS", false}, {"\\PWNED.TXT", false},
      {"SUB/FILE", false},        {"C:EVIL", false},          {"TITLE\x1b]0;x\x07", false},
      {std::string("NUL\0X", 5), false}, {"DEL\x7f", false}, {"TAB\tX", false},
  };
  // Some names hold control characters, so a failure message shows them through printableText.
  for (const Case& c : cases) EXPECT_EQ(isPlainName(c.name), c.plain) << printableText(c.name);
}

TEST(PlainName, RelativePathsOfPlainParts) {
  EXPECT_TRUE(isPlainRelativePath("TANGRIM.EXE"));
  EXPECT_TRUE(isPlainRelativePath("EXAMPLES\\README.TXT"));
  EXPECT_TRUE(isPlainRelativePath("EXAMPLES/SUB/README.TXT"));
  // "A\\" fails on the empty part after its separator, "A\\..\\B" on its middle part although it
  // would stay below the directory.
  for (const char* path : {"", "\\TANGRIM.EXE", "/etc/passwd", "A\\\\B", "A\\", "..\\X", "A\\..\\B", "C:X", "A\\.\\B"})
    EXPECT_FALSE(isPlainRelativePath(path)) << path;
}

}  // namespace
}  // namespace platform
