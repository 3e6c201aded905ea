// A disk directory copied several files at a time: every file arrives
// whole with its stamp, and a failure on the way ends the installation
// with the message, and leaves the destination as, copying one file after
// the other does (a seam of a test's own makes the copy one by one).
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "install/services/file_copy.h"
#include "install/services/testing/installation_drives.h"
#include "install/services/testing/memory_display.h"
#include "platform/files/file_seam.h"
#include "platform/files/file_time.h"
#include "platform/testing/drive_sandbox.h"

namespace install {
namespace {

using testing::fatalMessageOf;
using testing::MemoryDisplay;

// More files than are copied at once, of sizes around the page, the
// buffer and the system's own limits.
constexpr int kFiles = 40;
std::size_t sizeOf(int file) {
  constexpr std::size_t kSizes[] = {0, 1, 4095, 4096, 4097, 32767, 65536, 200000};
  return kSizes[file % std::size(kSizes)];
}
std::string nameOf(int file) { return "FILE" + std::to_string(file) + ".DAT"; }
std::string bytesOf(int file) {
  std::string bytes(sizeOf(file), '\0');
  for (std::size_t at = 0; at < bytes.size(); ++at) bytes[at] = static_cast<char>('a' + (at * 7 + file) % 26);
  return bytes;
}

// Every entry of the destination with its bytes.
std::map<std::string, std::string> destination(const platform::testing::DriveSandbox& drives) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(drives.path("c/TGRM35"))) {
    const std::string name = entry.path().filename().string();
    entries[name] = drives.readFile("c/TGRM35/" + name);
  }
  return entries;
}

TEST(OrderedCopies, EveryFileArrivesWholeWithItsStamp) {
  platform::testing::DriveSandbox drives;
  testing::mapDiskAndProductDirectory(drives);
  for (int file = 0; file < kFiles; ++file) {
    drives.makeFile("a/BRAXEL1/" + nameOf(file), bytesOf(file));
    ASSERT_TRUE(platform::setFileTime("A:\\BRAXEL1\\" + nameOf(file), {946684800 + file * 60, 0}));
  }
  drives.makeFile("c/TGRM35/FILE3.DAT", "an old file");
  MemoryDisplay display;
  EXPECT_TRUE(copyDiskDirectory("\\BRAXEL1\\"));
  const std::map<std::string, std::string> copied = destination(drives);
  EXPECT_EQ(copied.size(), static_cast<std::size_t>(kFiles)) << "a scratch file was left, or a file is missing";
  for (int file = 0; file < kFiles; ++file) {
    const auto found = copied.find(nameOf(file));
    ASSERT_NE(found, copied.end()) << nameOf(file);
    EXPECT_TRUE(found->second == bytesOf(file)) << nameOf(file) << " differs";
    EXPECT_EQ(platform::fileTime("C:\\TGRM35\\" + nameOf(file))->seconds, 946684800 + file * 60) << nameOf(file);
  }
}

// Files larger than the process may write fail as a full disk does, the
// same files whatever thread copies them.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t most) : oldAction_(std::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lowered = old_;
    lowered.rlim_cur = most;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldAction_);
  }

 private:
  void (*oldAction_)(int);
  rlimit old_;
};

struct EndedCopy {
  bool skipped = false;  // no small disk could be mounted here
  std::string message;
  std::map<std::string, std::string> left;
};

// The disk directory of kFiles files, copied over a destination that holds
// old copies of some of them, ending on the way.
EndedCopy copyEndingOnTheWay(const std::function<void(platform::testing::DriveSandbox&)>& spoil, rlim_t mostBytes,
                             bool smallDisk, bool oneByOne) {
  platform::testing::DriveSandbox drives;
  testing::mapDiskAndProductDirectory(drives);
  EndedCopy run;
  const std::string product = drives.path("c/TGRM35");
  // A real full disk (root only): a small tmpfs as the product directory.
  run.skipped = smallDisk && ::mount("tmpfs", product.c_str(), "tmpfs", 0, "size=512k") != 0;
  if (run.skipped) return run;
  for (int file = 0; file < kFiles; ++file) drives.makeFile("a/BRAXEL1/" + nameOf(file), bytesOf(file));
  for (int file = 0; file < kFiles; file += 5) drives.makeFile("c/TGRM35/" + nameOf(file), "old bytes");
  spoil(drives);
  platform::FileSeam passThrough;
  std::optional<platform::ScopedFileSeam> inForce;
  if (oneByOne) inForce.emplace(passThrough);
  MemoryDisplay display;
  {
    FileSizeLimit limit(mostBytes);
    run.message = fatalMessageOf(display, [] { copyDiskDirectory("\\BRAXEL1\\"); });
  }
  run.left = destination(drives);
  if (smallDisk) ::umount2(product.c_str(), MNT_DETACH);
  return run;
}

TEST(OrderedCopies, AFailureOnTheWayEndsAsCopyingOneByOneEndsIt) {
  struct Case {
    const char* what;
    std::function<void(platform::testing::DriveSandbox&)> spoil;
    rlim_t mostBytes;     // the largest file the process may write
    bool smallDisk;       // the product directory on a disk too small for them all
    std::string message;  // its start
  };
  const Case cases[] = {
      {"files too large to write", [](platform::testing::DriveSandbox&) {}, 100000, false,
       " Insufficient space to copy file C:FILE"},
      {"a FIFO among the files",
       [](platform::testing::DriveSandbox& drives) {
         std::filesystem::remove(drives.path("a/BRAXEL1/FILE6.DAT"));
         ASSERT_EQ(::mkfifo(drives.path("a/BRAXEL1/FILE6.DAT").c_str(), 0600), 0);
       },
       rlim_t{1} << 30, false, " File A:\\BRAXEL1\\FILE"},
      {"a disk that fills", [](platform::testing::DriveSandbox&) {}, rlim_t{1} << 30, true,
       " Insufficient space to copy file C:FILE"},
  };
  for (const Case& c : cases) {
    const EndedCopy oneByOne = copyEndingOnTheWay(c.spoil, c.mostBytes, c.smallDisk, true);
    const EndedCopy together = copyEndingOnTheWay(c.spoil, c.mostBytes, c.smallDisk, false);
    if (oneByOne.skipped) continue;
    EXPECT_TRUE(oneByOne.message.starts_with(c.message)) << c.what << ": " << oneByOne.message;
    EXPECT_EQ(together.message, oneByOne.message) << c.what;
    EXPECT_TRUE(together.left == oneByOne.left) << c.what << ": the destination differs";
    for (const auto& [name, bytes] : together.left) EXPECT_EQ(bytes, "old bytes") << c.what << ": " << name;
  }
}

// Esc confirmed while copies are under way: they stop, and none of their
// scratch files stays.
TEST(OrderedCopies, AnEndWhileCopiesAreUnderWayLeavesNoScratchFile) {
  platform::testing::DriveSandbox drives;
  testing::mapDiskAndProductDirectory(drives);
  for (int file = 0; file < kFiles; ++file) drives.makeFile("a/BRAXEL1/" + nameOf(file), bytesOf(file));
  MemoryDisplay display;
  display.typeText("x");  // any other key is dropped, and the copies go on
  for (int key = 0; key < 20; ++key) display.typeText("x");
  display.pushKeys({platform::keys::escape});
  display.typeText("y");
  display.pushKeys({platform::keys::enter});
  EXPECT_EQ(fatalMessageOf(display, [] { copyDiskDirectory("\\BRAXEL1\\"); }), "");
  EXPECT_EQ(display.rowAt(3), "  Install canceled");
  EXPECT_TRUE(destination(drives).empty());
}

}  // namespace
}  // namespace install
