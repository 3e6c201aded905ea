// Drives of floppy images: image lists in DOS_DRIVES, the tree read the
// first time the drive is used, the disk changed at a request, write
// protection, images that cannot be read, and no scratch directory left on
// any way out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/files/device_error.h"
#include "platform/files/disk_space.h"
#include "platform/files/dos_file.h"
#include "platform/files/dos_find.h"
#include "platform/files/dos_path.h"
#include "platform/files/file_time.h"
#include "platform/files/program_search.h"
#include "platform/process/exit_hooks.h"
#include "platform/testing/drive_sandbox.h"
#include "platform/testing/program_run.h"
#include "platform/testing/scoped_env.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::DriveSandbox;
using testing::ScopedEnv;

constexpr int A = 0, C = 2;
constexpr int64_t kStamp = 946728000;  // 2000-01-01 12:00:00 UTC, even seconds as FAT keeps them

class ImageDrives : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!findProgram("mcopy") || !findProgram("mkfs.fat", "/usr/sbin:/sbin"))
      GTEST_SKIP() << "mtools or dosfstools is not installed";
    makeImage("one.img", {{"ONE.TXT", "first disk"}, {"DISK1/INSIDE.TXT", "in disk 1"}});
    makeImage("two.img", {{"two.txt", "second disk"}, {"DISK2/INSIDE.TXT", "in disk 2"}});
  }
  ~ImageDrives() override { setDeviceErrorHandler({}); }

  // An image in the sandbox holding `files` (paths below its root), each
  // with the time kStamp.
  void makeImage(const std::string& name, const std::map<std::string, std::string>& files) {
    const fs::path tree = box.root() / "trees" / name;
    for (const auto& [path, bytes] : files) {
      box.makeFile("trees/" + name + "/" + path, bytes);
      fs::last_write_time(tree / path, fs::file_time_type::clock::from_sys(
                                           std::chrono::sys_seconds(std::chrono::seconds(kStamp))));
    }
    const std::string image = box.path(name);
    ASSERT_EQ(run(*findProgram("mkfs.fat", "/usr/sbin:/sbin"), {"-C", image, "1440"}), 0);
    std::vector<std::string> arguments{"-s", "-m", "-i", image};
    for (const auto& entry : fs::directory_iterator(tree)) arguments.push_back(entry.path().string());
    arguments.push_back("::/");
    ASSERT_EQ(run(*findProgram("mcopy"), arguments), 0);
  }
  static int run(const std::string& program, const std::vector<std::string>& arguments) {
    const testing::Outcome outcome = testing::runProgram(program, arguments, {});
    EXPECT_EQ(outcome.status, 0) << program << ": " << outcome.err;
    return outcome.status;
  }

  // The scratch directories of this process below TMPDIR.
  std::vector<std::string> scratchDirectories() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temporary)) names.push_back(entry.path().filename().string());
    return names;
  }
  std::string bytesOf(const std::string& dosPath) const {
    const int fd = openFile(dosPath, OpenMode::Read);
    if (fd < 0) return "(cannot open)";
    std::string bytes(100, '\0');
    bytes.resize(static_cast<size_t>(readFull(fd, bytes.data(), bytes.size())));
    closeFile(fd);
    return bytes;
  }
  // A handler that notes each question and answers Abandon.
  void noteQuestions() {
    setDeviceErrorHandler([this](const DeviceError& error) {
      asked.push_back(error.drive);
      return DeviceErrorAnswer::Abandon;
    });
  }

  DriveSandbox box;
  const fs::path temporary = box.root() / "tmp";
  bool madeTemporary = fs::create_directory(temporary);
  ScopedEnv tmpdir{"TMPDIR", temporary.string()};
  std::vector<int> asked;
};

TEST_F(ImageDrives, ImageListsInDosDrives) {
  box.makeDirectory("floppy");
  struct Case {
    const char* drives;
    bool images;
    bool ready;
  };
  for (const Case& c : {Case{"A=one.img|two.img", true, true}, Case{"A=one.img", true, true},
                        Case{"A=floppy", false, true}, Case{"A=gone.img", false, false},
                        Case{"A=gone.img|", true, false}, Case{"A=gone.img|one.img", true, false},
                        Case{"A=floppy|", true, true}, Case{"A=floppy|one.img", true, true},
                        Case{"A=nodir|floppy", true, false}}) {
    SCOPED_TRACE(c.drives);
    ::testing::internal::CaptureStderr();
    box.useDrives(c.drives);
    EXPECT_EQ(isDiskListDrive(A), c.images);
    EXPECT_EQ(driveReady(A), c.ready);
    EXPECT_FALSE(isDiskListDrive(C));
    ::testing::internal::GetCapturedStderr();
  }
  box.useDrives("A=|,C=.");
  EXPECT_FALSE(driveMapped(A));
  EXPECT_EQ(driveMapProblem(),
            "DOS_DRIVES: ignored \"A=|\" (each entry is LETTER=DIRECTORY or LETTER=IMAGE|IMAGE...)");
}

// Nothing is read until the drive is used; then the first image's tree,
// names found without regard to case and time stamps kept, from one
// scratch directory that goes with the drive map.
TEST_F(ImageDrives, TheFirstImageIsReadTheFirstTimeTheDriveIsUsed) {
  box.useDrives("A=one.img|two.img");
  EXPECT_TRUE(scratchDirectories().empty());
  EXPECT_EQ(bytesOf("a:\\one.txt"), "first disk");
  EXPECT_EQ(bytesOf("A:\\disk1\\inside.txt"), "in disk 1");
  EXPECT_EQ(fileTime("A:\\ONE.TXT"), (FileTime{kStamp, 0}));
  EXPECT_FALSE(fileExists("A:\\TWO.TXT"));
  const std::vector<std::string> made = scratchDirectories();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_TRUE(made[0].starts_with("tangrim-drive-A1-" + std::to_string(::getpid()) + "-")) << made[0];
  box.useDrives("C=.");
  EXPECT_TRUE(scratchDirectories().empty());
}

// FAT has no execute permission; DOS runs programs by their extension.
TEST_F(ImageDrives, ProgramsOnAnImageCanBeStarted) {
  makeImage("programs.img", {{"BROVALT.EXE", "#!/bin/sh\n"}, {"RUN.BAT", ""}, {"README.TXT", "text"}});
  box.useDrives("A=programs.img");
  ASSERT_TRUE(fileExists("A:\\BROVALT.EXE"));
  EXPECT_EQ(::access(hostPath("A:\\BROVALT.EXE")->c_str(), X_OK), 0);
  EXPECT_EQ(::access(hostPath("A:\\RUN.BAT")->c_str(), X_OK), 0);
  EXPECT_NE(::access(hostPath("A:\\README.TXT")->c_str(), X_OK), 0);
}

TEST_F(ImageDrives, ARequestPutsInTheFirstImageHoldingItsMarker) {
  makeImage("three.img", {{"DISK2/OTHER.TXT", "a second disk 2"}});
  box.useDrives("A=one.img|three.img|two.img");
  ASSERT_TRUE(changeDirectory("A:\\DISK1"));
  EXPECT_EQ(findFiles("A:*.*").size(), 1u);  // listed on the first disk
  EXPECT_TRUE(insertDiskHolding(A, "A:\\DISK2\\INSIDE.TXT"));
  EXPECT_EQ(currentDirectory(A), "\\");  // a disk just put in is at its root
  EXPECT_EQ(bytesOf("A:two.txt"), "second disk");
  EXPECT_TRUE(insertDiskHolding(A, "A:\\DISK2"));  // the first that holds it
  EXPECT_TRUE(fileExists("A:\\DISK2\\OTHER.TXT"));
  // No image holds it: the disk stays.
  EXPECT_FALSE(insertDiskHolding(A, "A:\\NOWHERE"));
  EXPECT_TRUE(fileExists("A:\\DISK2\\OTHER.TXT"));
  // Back to the first disk: its listing is its own, not the other disk's.
  EXPECT_TRUE(insertDiskHolding(A, "A:ONE.TXT"));
  const std::vector<FoundFile> found = findFiles("A:\\*.*");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].name, "DISK1");
  EXPECT_EQ(found[1].name, "ONE.TXT");
  // A drive of a host directory is changed outside the program.
  EXPECT_FALSE(insertDiskHolding(C, "C:\\one.img"));
}

TEST_F(ImageDrives, AnImageDriveIsWriteProtected) {
  box.useDrives("A=one.img,C=.");
  const std::vector<std::pair<const char*, std::function<bool()>>> writes = {
      {"create", [] { return openFile("A:\\NEW.TXT", OpenMode::Create) >= 0; }},
      {"open to write", [] { return openFile("A:\\ONE.TXT", OpenMode::ReadWrite) >= 0; }},
      {"append", [] { return openFile("A:\\ONE.TXT", OpenMode::Append) >= 0; }},
      {"may create", [] { return mayCreateFile("A:\\NEW.TXT"); }},
      {"remove", [] { return removeFile("A:\\ONE.TXT"); }},
      {"rename", [] { return renameFile("A:\\ONE.TXT", "C:\\ONE.TXT"); }},
      {"make directory", [] { return makeDirectory("A:\\NEW"); }},
      {"make executable", [] { return makeExecutable("A:\\ONE.TXT"); }},
      {"set time", [] { return setFileTime("A:\\ONE.TXT", FileTime{0, 0}); }},
  };
  noteQuestions();
  for (const auto& [name, write] : writes) {
    SCOPED_TRACE(name);
    errno = 0;
    EXPECT_FALSE(write());
    EXPECT_EQ(errno, EROFS);
    EXPECT_EQ(missingDriveText(),
              "drive A: holds the floppy image " + box.path("one.img") + ", which is write-protected");
  }
  EXPECT_TRUE(asked.empty());  // a write-protected disk is no drive that is not ready
  EXPECT_EQ(bytesOf("A:\\ONE.TXT"), "first disk");
  EXPECT_FALSE(fileExists("C:\\ONE.TXT"));
  EXPECT_EQ(freeSpace(A), std::optional<uint64_t>(0));
}

// A damaged image, a missing one and a file that is no FAT image: the drive
// is not ready, and why is said once, however often it is tried; once the
// file is a good image, a retry finds it.
TEST_F(ImageDrives, AnImageThatCannotBeReadMakesTheDriveNotReady) {
  const std::string one = box.readFile("one.img");
  struct Case {
    const char* name;
    std::string bytes;  // "": no file
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"damaged", one.substr(0, 100000), " is damaged: it has 100000 bytes, its boot sector says 1474560"},
      {"missing", "", " is missing"},
      {"not FAT", std::string(4000, 'x'), " is not a FAT disk image mtools can read (mcopy: "},
      {"larger than a floppy", std::string(2949121, 'x'),
       " is not a floppy image: it has 2949121 bytes, more than the 2949120 of the largest floppy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(box.path("bad.img"));
    if (!c.bytes.empty()) box.makeFile("bad.img", c.bytes);
    ::testing::internal::CaptureStderr();
    box.useDrives("A=bad.img|");
    asked.clear();
    noteQuestions();
    EXPECT_FALSE(driveReady(A));
    EXPECT_FALSE(fileExists("A:\\ONE.TXT"));
    EXPECT_FALSE(insertDiskHolding(A, "A:\\ONE.TXT"));
    EXPECT_FALSE(fileExists("A:\\ONE.TXT"));
    EXPECT_EQ(asked, (std::vector<int>{A, A}));
    const std::string told = ::testing::internal::GetCapturedStderr();
    const std::string expected =
        program_invocation_short_name + std::string(": drive A: ") + box.path("bad.img") + c.reason;
    EXPECT_EQ(told.substr(0, expected.size()), expected);
    EXPECT_EQ(told.find('\n'), told.size() - 1) << "told more than once: " << told;
    EXPECT_TRUE(scratchDirectories().empty());
    fs::remove(box.path("bad.img"));
    fs::copy_file(box.path("one.img"), box.path("bad.img"));
    EXPECT_TRUE(fileExists("A:\\ONE.TXT"));
  }
}

// An unreadable image in the list is passed over at a request.
TEST_F(ImageDrives, ARequestPassesOverImagesThatCannotBeRead) {
  ::testing::internal::CaptureStderr();
  box.useDrives("A=gone.img|two.img");
  EXPECT_TRUE(insertDiskHolding(A, "A:\\DISK2"));
  EXPECT_EQ(bytesOf("A:\\TWO.TXT"), "second disk");
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("gone.img is missing"), std::string::npos);
}

// Directories in a list are disks as images are: a request takes the
// first disk of either kind that holds its marker. A directory is served
// as it is and written as any mapped directory; an image stays
// write-protected.
TEST_F(ImageDrives, AListMayNameDirectoriesAndMixThemWithImages) {
  box.makeFile("set/disk1/ONE.TXT", "first directory");
  box.makeFile("set/disk3/DISK3/INSIDE.TXT", "in disk 3");
  box.useDrives("A=set/disk1|two.img|set/disk3,C=.");
  EXPECT_EQ(bytesOf("A:\\one.txt"), "first directory");
  EXPECT_EQ(hostPath("A:\\ONE.TXT"), box.path("set/disk1/ONE.TXT"));
  EXPECT_TRUE(scratchDirectories().empty());  // nothing is copied of a directory
  const int made = openFile("A:\\MADE.TXT", OpenMode::Create);
  EXPECT_GE(made, 0);
  closeFile(made);
  EXPECT_GT(freeSpace(A).value_or(0), 0u);

  EXPECT_TRUE(insertDiskHolding(A, "A:\\DISK2"));
  EXPECT_EQ(bytesOf("A:\\TWO.TXT"), "second disk");
  errno = 0;
  EXPECT_LT(openFile("A:\\MADE.TXT", OpenMode::Create), 0);
  EXPECT_EQ(errno, EROFS);
  EXPECT_EQ(freeSpace(A), std::optional<uint64_t>(0));

  EXPECT_TRUE(insertDiskHolding(A, "A:\\DISK3\\INSIDE.TXT"));
  EXPECT_EQ(bytesOf("A:\\DISK3\\INSIDE.TXT"), "in disk 3");
  EXPECT_TRUE(insertDiskHolding(A, "A:\\MADE.TXT"));
  EXPECT_TRUE(fileExists("A:\\ONE.TXT"));
}

// An image replaced while in use, by another file put in its place or by
// its own file rewritten, is read again at the next disk request; until
// then the drive keeps serving the tree it read.
TEST_F(ImageDrives, AnImageReplacedInUseIsReadAgainAtTheNextRequest) {
  makeImage("new.img", {{"NEW.TXT", "replaced"}});
  box.useDrives("A=one.img|two.img");
  ASSERT_EQ(bytesOf("A:\\ONE.TXT"), "first disk");
  fs::rename(box.path("new.img"), box.path("one.img"));
  EXPECT_TRUE(fileExists("A:\\ONE.TXT"));
  EXPECT_TRUE(insertDiskHolding(A, "A:\\NEW.TXT"));
  EXPECT_EQ(bytesOf("A:\\NEW.TXT"), "replaced");
  EXPECT_FALSE(fileExists("A:\\ONE.TXT"));
  EXPECT_EQ(scratchDirectories().size(), 1u) << "the old copy is left";

  box.makeFile("one.img", box.readFile("two.img"));
  rereadChangedImages(A);
  EXPECT_EQ(bytesOf("A:\\TWO.TXT"), "second disk");
  EXPECT_FALSE(fileExists("A:\\NEW.TXT"));
}

// A fatal signal while an image's tree is being copied: the copying
// program is ended and reaped, and the scratch directory it was filling is
// removed with everything in it.
TEST_F(ImageDrives, AFatalSignalWhileAnImageIsReadEndsTheCopyAndLeavesNothing) {
  // A stand-in for mcopy that writes part of a tree, notes its process
  // number and waits.
  const std::string pidFile = box.path("mcopy.pid");
  box.makeFile("bin/mcopy", "#!/bin/sh\nfor last; do :; done\nmkdir -p \"$last/SUB/DEEPER\"\n"
                            "echo part > \"$last/SUB/DEEPER/PART.TXT\"\necho top > \"$last/TOP.TXT\"\n"
                            "echo $$ > " + pidFile + ".new && mv " + pidFile + ".new " + pidFile + "\nexec sleep 60\n");
  fs::permissions(box.path("bin/mcopy"), fs::perms::owner_all);
  ScopedEnv path{"PATH", box.path("bin") + ":" + std::getenv("PATH")};
  testing::StartedChild child = testing::startInChild({}, [&] {
    box.useDrives("A=one.img");
    return fileExists("A:\\ONE.TXT") ? 0 : 1;
  });
  for (int i = 0; i < 500 && !fs::exists(pidFile); ++i) ::usleep(20000);
  ASSERT_TRUE(fs::exists(pidFile)) << "the copy never started";
  const pid_t copying = std::stoi(box.readFile("mcopy.pid"));
  ::kill(child.pid(), SIGTERM);
  const testing::Outcome outcome = child.finish();
  EXPECT_EQ(outcome.status, 128 + SIGTERM) << outcome.err;
  EXPECT_NE(::kill(copying, 0), 0) << "the copying program goes on";
  EXPECT_TRUE(scratchDirectories().empty());
}

TEST_F(ImageDrives, NoScratchDirectoryIsLeftOnAnyWayOut) {
  const std::vector<std::pair<const char*, std::function<void()>>> ends = {
      {"exit", [] { std::exit(0); }},
      {"exitProgram", [] { exitProgram(0); }},
      {"fatal signal", [] { std::raise(SIGTERM); }},
  };
  for (const auto& [name, end] : ends) {
    SCOPED_TRACE(name);
    const testing::Outcome outcome = testing::runInChild({}, [&, end = end] {
      box.useDrives("A=one.img|two.img");
      if (!fileExists("A:\\DISK1\\INSIDE.TXT") || !insertDiskHolding(A, "A:\\DISK2")) return 9;
      if (scratchDirectories().size() != 2) return 8;
      end();
      return 7;
    });
    EXPECT_TRUE(outcome.status == 0 || outcome.status == 128 + SIGTERM) << outcome.status << outcome.err;
    EXPECT_TRUE(scratchDirectories().empty());
  }
}

}  // namespace
}  // namespace platform
