/*
 * Checks that programName keeps what follows the last slash or backslash, whichever comes later,
 * and that usageText puts the given name into the call form and the examples.
 */
#include "korve/report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korve {
namespace {

TEST(KorveReportText, ProgramNameIsTheInvocationWithoutItsDirectory) {
  struct Case {
    const char* invocation;
    const char* name;
  };
  // An invocation that ends in a separator leaves an empty name, as "dir/" shows.
  const std::vector<Case> cases = {
      {"KORVE", "KORVE"},
      {"/usr/local/bin/KORVE", "KORVE"},
      {"./build/korve/KORVE", "KORVE"},
      {"C:\\TANGRIM\\KORVE.EXE", "KORVE.EXE"},
      {"A:\\mixed/KORVE", "KORVE"},
      {"", ""},
      {"dir/", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(programName(c.invocation), c.name) << c.invocation;
}

TEST(KorveReportText, UsageNamesTheProgram) {
  EXPECT_EQ(usageText("korve"),
            "\nThis program is called in the form\n"
            "\n\nkorve  filenames\n"
            "\n\nExamples:"
            "\n\tkorve tangrim.exe"
            "\n\tkorve tangrim.* *.obj filex filey filez\n");
}

}  // namespace
}  // namespace korve
