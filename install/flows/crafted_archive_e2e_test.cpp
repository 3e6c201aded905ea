// Crafted archives on a distribution disk, in a real pseudo-terminal: the
// optional-software installation of Tessary meets an archive whose entry
// name is made to act on the terminal, one that declares more than any
// disk holds, and one whose member holds more than it declares. Each ends
// the installation with the unpacker's reason, nothing of the crafted
// member is left, and no byte of a name acts on the terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "install/flows/testing/crafted_zip.h"
#include "install/flows/testing/full_installation.h"

namespace install {
namespace {

namespace fs = std::filesystem;
using testing::craftedZip;
using testing::CraftedMember;
using testing::fileBytes;
using testing::FullInstallation;
using testing::kOptionalMenu;
using testing::kSampleProduct;

class CraftedArchive : public FullInstallation {
 protected:
  // The 3.5-inch set with `archive` among Tessary's files on the first
  // disk, and an installed product in C:\TGRM35 as the optional-software
  // installation finds it (by its sort-order file).
  void prepare(const std::string& archive) {
    fs::remove_all(scratch_.path() / "disks3.5");
    ASSERT_NO_FATAL_FAILURE(buildDisks("3.5"));
    scratch_.write(fs::relative(disks_ / "disk1/UTIL/CRAFTED.ZIP", scratch_.path()).string(), archive);
    scratch_.write("C/TGRM35/TANGRIM.SOR", fileBytes(kSampleProduct / "first/KAVRO.SOR"));
  }
  // Installation type 4, then Tessary at the path offered, to the end.
  void installTessary() {
    ASSERT_NO_FATAL_FAILURE(startInstaller());
    ASSERT_TRUE(type({"Enter"}, "Please specify the installation type")) << screenText();
    ASSERT_TRUE(type({"4", "Enter"}, " Please enter the SOURCE drive : ")) << screenText();
    ASSERT_TRUE(type({"Enter"}, " Please enter the drive on which TANGRIM has been installed : ")) << screenText();
    ASSERT_TRUE(type({"Enter"}, " Please enter the directory in which TANGRIM has been installed : "))
        << screenText();
    ASSERT_TRUE(type({"Enter"}, kOptionalMenu)) << screenText();
    ASSERT_TRUE(type({"6", "Enter"}, " Please enter the path in which to install Tessary :")) << screenText();
    session_->sendKeys({"Enter"});
    expectEnded(1);
  }
  // What the package directory holds: the loose file of the disk, and
  // nothing of any archive (each is deleted once unpacked, or tried).
  std::set<std::string> packageFiles() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(driveC_ / "TGRM35/UTIL")) names.insert(entry.path().filename());
    return names;
  }
  // `text` is in what the pane shows, long lines joined where it wrapped them.
  void expectOnTheTerminal(const std::string& text) const {
    const std::string shown = session_->joinedText();
    EXPECT_NE(shown.find(text), std::string::npos) << "not shown: " << text << "\n" << shown;
  }
};

// The unpacker refuses the entry (its name climbs out with ".."); its
// message, left on the terminal after the cancellation, shows the name's
// control characters as '?': the title stays and nothing is cleared.
TEST_F(CraftedArchive, ANameMadeToActOnTheTerminalIsShownWithItsControlsReplaced) {
  ASSERT_NO_FATAL_FAILURE(
      prepare(craftedZip({{"../\x1b]2;PWNED\x07\x1b[2J\x1b[HEVIL.TXT", "x", 1}, {"TESSARY.TXT", "fine", 4}})));
  ASSERT_NO_FATAL_FAILURE(installTessary());
  expectOnTheTerminal(" Cannot unpack files: error code = 1");
  expectOnTheTerminal(" Tessary installation canceled");
  expectOnTheTerminal("CRAFTED.ZIP: ../?]2;PWNED??[2J?[HEVIL.TXT: refused: ");
  EXPECT_EQ(session_->paneFormat("#{pane_title}").find("PWNED"), std::string::npos);
  EXPECT_EQ(packageFiles(), (std::set<std::string>{"TESSARY.DOC", "TESSARY.EXE", "TESSARY.TXT"}));
  EXPECT_FALSE(fs::exists(driveC_ / "EVIL.TXT"));
}

// Members declaring more than the disk has free are refused before any is
// written; a member holding more than it declares is stopped at that size,
// and its scratch file removed.
TEST_F(CraftedArchive, AnArchiveNeverTakesMoreRoomThanItDeclaresNorMoreThanThereIs) {
  struct Case {
    const char* what;
    std::vector<CraftedMember> members;
    const char* code;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"declared over the free space", {{"HUGE.DAT", std::string(100, 'h'), 1ull << 50}}, "5",
       ": refused: its members declare 1125899906842624 bytes, and the destination has "},
      {"grown past its declared size", {{"GROW.DAT", std::string(300000, 'g'), 1000}}, "3",
       ": GROW.DAT: cannot be read: grows past its declared size of 1000 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(driveC_);
    fs::create_directories(driveC_);
    ASSERT_NO_FATAL_FAILURE(prepare(craftedZip(c.members)));
    ASSERT_NO_FATAL_FAILURE(installTessary());
    expectOnTheTerminal(std::string(" Cannot unpack files: error code = ") + c.code);
    expectOnTheTerminal("CRAFTED.ZIP" + c.reason);
    EXPECT_EQ(packageFiles(), (std::set<std::string>{"TESSARY.DOC", "TESSARY.EXE"}));
  }
}

}  // namespace
}  // namespace install
