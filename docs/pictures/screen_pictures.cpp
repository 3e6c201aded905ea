// screen_pictures OUTPUT_DIR: runs the real programs in an 80 x 25 terminal,
// takes them to the screens the README shows, and writes each screen as an
// SVG picture into OUTPUT_DIR. scripts/make_pictures.sh runs it.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "docs/pictures/screen_picture.h"
#include "platform/testing/disk_programs.h"
#include "platform/testing/program_run.h"
#include "platform/testing/scratch_directory.h"
#include "platform/testing/tmux_session.h"

namespace pictures {
namespace {

namespace fs = std::filesystem;
using platform::testing::TmuxSession;

const fs::path kSource = TANGRIM_SOURCE_DIR;
constexpr auto kSettleInterval = std::chrono::milliseconds(150);
constexpr int kSettleTries = 40;

ScreenCapture captureOf(const TmuxSession& session) {
  ScreenCapture capture{session.styledScreen(), std::nullopt};
  if (session.paneFormat("#{cursor_flag}") == "1") {
    int row = -1, column = -1;
    if (std::sscanf(session.paneFormat("#{cursor_y} #{cursor_x}").c_str(), "%d %d", &row, &column) == 2)
      capture.cursor = CursorCell{row, column};
  }
  return capture;
}

// The screen once `text` is on it and it has stopped changing (a program
// may draw a screen in more than one update).
std::optional<ScreenCapture> settledScreen(const TmuxSession& session, std::string_view text) {
  if (!session.waitFor(text)) return std::nullopt;
  ScreenCapture last = captureOf(session);
  for (int i = 0; i < kSettleTries; ++i) {
    std::this_thread::sleep_for(kSettleInterval);
    ScreenCapture now = captureOf(session);
    if (svgOfScreen(now, "") == svgOfScreen(last, "")) return now;
    last = now;
  }
  return std::nullopt;
}

class PictureWriter {
 public:
  explicit PictureWriter(fs::path directory) : directory_(std::move(directory)) {}

  // Sends `keys`, waits for `shown` and writes the screen as `file`; false
  // (and says so) when the screen never came.
  bool take(TmuxSession& session, std::initializer_list<std::string_view> keys, std::string_view shown,
            const std::string& file, std::string_view title) {
    if (keys.size() > 0) session.sendKeys(keys);
    const std::optional<ScreenCapture> capture = settledScreen(session, shown);
    if (!capture) {
      std::fprintf(stderr, "screen_pictures: %s: never shown: %s\n%s", file.c_str(), std::string(shown).c_str(),
                   session.screenText().c_str());
      return false;
    }
    std::ofstream out(directory_ / file, std::ios::binary | std::ios::trunc);
    out << svgOfScreen(*capture, title);
    if (!out.flush()) {
      std::fprintf(stderr, "screen_pictures: cannot write %s\n", (directory_ / file).c_str());
      return false;
    }
    return true;
  }

 private:
  fs::path directory_;
};

// A command for the pane: in `directory`, colours allowed, `program` run.
std::string inDirectory(const fs::path& directory, const std::string& command) {
  return "cd '" + directory.string() + "' && exec env -u NO_COLOR " + command;
}

// fiximp's menu, and its editor part-way through the README's walk-through:
// after the first field spec's four values.
bool takeFiximpScreens(PictureWriter& pictures) {
  platform::testing::ScratchDirectory dir;
  fs::copy_file(kSource / "examples/sales/SALES.TXT", dir.path() / "SALES.TXT");
  TmuxSession session(inDirectory(dir.path(), "DOS_PRN=PRN.OUT '" FIXIMP_BINARY "'"));
  if (!session.started()) return false;
  if (!pictures.take(session, {}, "Release 3.0", "fiximp-menu.svg", "fiximp's primary menu, with its banner"))
    return false;
  session.sendKeys({"c"});
  session.waitFor("Spec File Name");
  session.sendKeys({"MYSALES.SPC", "Enter"});
  session.waitFor("Table Name");
  session.sendKeys({"SALES", "Enter", "Create", "Enter", "SALES.TXT", "Enter", "46", "F4"});
  session.waitFor("Field Spec #");
  return pictures.take(session, {"Customer", "Enter", "A20", "Enter", "1", "Enter", "20"}, "Field Length:  20",
                       "fiximp-editor.svg", "fiximp's specification editor with the first field spec typed");
}

// The installer's start screen, its installation-type menu and the first
// disk request of a hard-disk installation from the sample's 3.5-inch set.
bool takeInstallerScreens(PictureWriter& pictures) {
  platform::testing::ScratchDirectory scratch;
  const fs::path disks = scratch.path() / "disks", driveA = scratch.path() / "A", driveC = scratch.path() / "C";
  const platform::testing::Outcome built = platform::testing::runProgram(
      DISKSET_BINARY,
      {"--set", "3.5", "--installer", platform::testing::programForDisk(INSTALL_PROGRAM_BINARY, scratch.path()),
       "--unpacker", platform::testing::programForDisk(UNPACKER_BINARY, scratch.path()),
       (kSource / "tools/diskset/sample_product").string(), disks.string()},
      {});
  if (built.status != 0) {
    std::fprintf(stderr, "screen_pictures: the disk set was not built: %s", built.err.c_str());
    return false;
  }
  fs::create_directories(driveC);
  fs::create_directory_symlink(disks / "disk1", driveA);
  TmuxSession session(inDirectory(
      driveC, "DOS_DRIVES=A=" + driveA.string() + ",C=" + driveC.string() + " '" INSTALL_PROGRAM_BINARY "'"));
  if (!session.started()) return false;
  if (!pictures.take(session, {}, "Press Enter to continue, Esc to exit", "install-start.svg",
                     "the installer's start screen"))
    return false;
  if (!pictures.take(session, {"Enter"}, "Please specify the installation type", "install-type-menu.svg",
                     "the installer's installation-type menu"))
    return false;
  session.sendKeys({"1", "Enter"});
  session.waitFor("Please enter the SOURCE drive");
  session.sendKeys({"Enter"});
  session.waitFor("Please enter the DESTINATION drive");
  session.sendKeys({"Enter"});
  session.waitFor("Please enter the directory in which to install TANGRIM");
  session.sendKeys({"Enter"});
  session.waitFor("To properly install Tangrim");
  return pictures.take(session, {"1", "Enter"}, "Please insert BRAXEL DISK 2\\3 into drive A",
                       "install-disk-request.svg", "the installer asks for the second disk");
}

}  // namespace
}  // namespace pictures

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: screen_pictures OUTPUT_DIR\n");
    return 2;
  }
  if (!pictures::TmuxSession::available()) {
    std::fprintf(stderr, "screen_pictures: tmux is not installed\n");
    return 1;
  }
  pictures::PictureWriter writer(argv[1]);
  const bool fiximp = pictures::takeFiximpScreens(writer);
  const bool installer = pictures::takeInstallerScreens(writer);
  return fiximp && installer ? 0 : 1;
}
