// Each configuration write under failure: every file call fails in turn,
// separately the process dies right after each write in turn, and the
// power fails at every point of a run. Every file is then as it was or
// complete (never half written), a failure ends the installation with a
// message, a run that goes on leaves everything complete, and CONFIG.SYS
// is never rewritten before its backup is whole.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "install/services/config_sys.h"
#include "install/services/product_config.h"
#include "install/services/sort_order_install.h"
#include "install/services/testing/dying_run.h"
#include "install/services/testing/memory_display.h"
#include "platform/files/dos_file.h"
#include "platform/files/dos_path.h"
#include "platform/testing/drive_sandbox.h"
#include "platform/testing/dying_file_seam.h"
#include "platform/testing/faulty_file_seam.h"
#include "platform/testing/power_cut_file_seam.h"

namespace install {
namespace {

using platform::testing::DyingFileSeam;
using platform::testing::FaultyFileSeam;
using testing::InstallerEnded;
using testing::MemoryDisplay;

// A file of the scenario (path in the sandbox) before and after a clean
// run; nullopt: no file.
struct FileImage {
  std::string path;
  std::optional<std::string> before, after;
};

struct Scenario {
  const char* name;
  std::vector<FileImage> files;
  std::function<void()> run;
};

std::string productConfig() {
  std::string bytes(430, '\x11');
  bytes[0x69] = 0x2B;
  bytes[0x6A] = 0x09;
  return bytes;
}

std::string europeanConfig() {
  std::string bytes = productConfig();
  bytes[0x61] = 1;
  bytes[0x62] = 0;
  bytes[0x70] = 1;
  bytes[0x71] = 3;
  bytes[0x72] = 2;
  return bytes;
}

std::string sortOrder(const char* name) {
  std::string bytes = std::string("\"") + name + "\"";
  bytes.resize(200, '#');
  return bytes;
}

std::vector<Scenario> scenarios() {
  const std::string oldConfig = "device=ansi.sys\r\nFILES=8\r\n";
  const std::string newConfig = "device=ansi.sys\r\nFILES=20\r\nBUFFERS=20\r\n\x1A";
  return {
      {"CONFIG.SYS and an earlier backup",
       {{"c/CONFIG.SYS", oldConfig, newConfig}, {"c/CONFIG.TGM", "earlier backup\r\n", oldConfig}},
       [] { updateConfigSys('c'); }},
      {"no CONFIG.SYS", {{"c/CONFIG.SYS", std::nullopt, "FILES=20\r\nBUFFERS=20\r\n\x1A"}}, [] { updateConfigSys('c'); }},
      {"TANGRIM.CFG", {{"c/TGRM35/TANGRIM.CFG", productConfig(), europeanConfig()}},
       [] { applyCountryGroup('C', 3); }},
      {"TANGRIM.SOR",
       {{"a/TOSKEVA.SOR", sortOrder("sv"), sortOrder("sv")}, {"c/TGRM35/TANGRIM.SOR", sortOrder("us"), sortOrder("sv")}},
       [] { installSortOrder('C', 'A', 4); }},
  };
}

// The scenario's files as they are before a run, and the drives.
void prepare(const platform::testing::DriveSandbox& drives, const Scenario& scenario) {
  drives.makeDirectory("a");
  drives.makeDirectory("c/TGRM35");
  for (const FileImage& file : scenario.files)
    if (file.before) drives.makeFile(file.path, *file.before);
}

void useDrives(platform::testing::DriveSandbox& drives) {
  drives.useDrives(("A=" + drives.path("a") + ",C=" + drives.path("c")).c_str());
  platform::changeDirectory("C:\\TGRM35");
}

std::optional<std::string> contentOf(const platform::testing::DriveSandbox& drives, const std::string& path) {
  if (!std::filesystem::exists(drives.path(path))) return std::nullopt;
  return drives.readFile(path);
}

// What is wrong with the files after a run ("" when nothing): a file in
// neither state, a file not complete when `complete` is asked, CONFIG.SYS
// rewritten before its backup.
std::string checkFiles(const platform::testing::DriveSandbox& drives, const Scenario& scenario, bool complete) {
  bool configRewritten = false, backupBefore = false;
  for (const FileImage& file : scenario.files) {
    std::optional<std::string> now = contentOf(drives, file.path);
    if (now != file.before && now != file.after) return file.path + " is half written";
    if (complete && now != file.after) return file.path + " is not complete after a run that went on";
    if (file.path == "c/CONFIG.SYS" && now == file.after && file.before) configRewritten = true;
    if (file.path == "c/CONFIG.TGM" && now == file.before) backupBefore = true;
  }
  if (configRewritten && backupBefore) return "CONFIG.SYS rewritten before its backup";
  return "";
}

struct SweepRun {
  int status = 0;
  std::string message;
  std::string problem;
  int fileCalls = 0;
};

SweepRun runWithFailure(const Scenario& scenario, int failOn, int error) {
  platform::testing::DriveSandbox drives;
  prepare(drives, scenario);
  useDrives(drives);
  MemoryDisplay display;
  FaultyFileSeam seam(FaultyFileSeam::Call::Any, failOn, error);
  SweepRun run;
  {
    platform::ScopedFileSeam inForce(seam);
    try {
      scenario.run();
    } catch (const InstallerEnded& ended) {
      run.status = ended.status;
    }
  }
  run.fileCalls = seam.callsSeen();
  run.message = display.rowAt(2);
  run.problem = checkFiles(drives, scenario, run.status == 0);
  for (const char* base : {"c/CONFIG.$$$", "c/TGRM35/TANGRIM.$$$"}) {
    const std::string scratch = platform::scratchFileName(base);
    if (std::filesystem::exists(drives.path(scratch))) run.problem += " and " + scratch + " left";
  }
  return run;
}

TEST(ConfigSweep, EveryFailedFileCallEndsWithItsMessageAndLeavesEachFileWholeOrAsItWas) {
  for (const Scenario& scenario : scenarios()) {
    const SweepRun clean = runWithFailure(scenario, 0, 0);
    ASSERT_EQ(clean.status, 0) << scenario.name;
    ASSERT_EQ(clean.problem, "") << scenario.name;
    for (int error : {EACCES, ENOSPC}) {
      int fatal = 0;
      for (int call = 1; call <= clean.fileCalls; ++call) {
        const SweepRun run = runWithFailure(scenario, call, error);
        const std::string where = std::string(scenario.name) + ", call " + std::to_string(call) + ", errno " +
                                  std::to_string(error);
        EXPECT_EQ(run.problem, "") << where << ", message" << run.message;
        if (run.status == 1) {
          ++fatal;
          EXPECT_NE(run.message, "") << where;
        }
      }
      EXPECT_GT(fatal, 0) << scenario.name;
    }
  }
}

TEST(ConfigSweep, AProcessDyingAfterAnyWriteLeavesEachFileWholeOrAsItWas) {
  constexpr int kMostWrites = 20;
  for (const Scenario& scenario : scenarios()) {
    int status = DyingFileSeam::kDiedStatus;
    for (int write = 1; status == DyingFileSeam::kDiedStatus && write <= kMostWrites; ++write) {
      platform::testing::DriveSandbox drives;
      prepare(drives, scenario);
      useDrives(drives);
      status = testing::runDyingAfter(write, DyingFileSeam::Counted::Writes, scenario.run);
      const std::string where = std::string(scenario.name) + ", died after write " + std::to_string(write);
      ASSERT_TRUE(status == 0 || status == DyingFileSeam::kDiedStatus) << where << ": status " << status;
      EXPECT_EQ(checkFiles(drives, scenario, status == 0), "") << where;
    }
    EXPECT_EQ(status, 0) << scenario.name << ": more writes than expected";
  }
}

// Each run once, then every disk a power cut could leave: each file as it
// was or complete, and complete once the run has returned.
TEST(ConfigSweep, APowerCutAnywhereLeavesEachFileWholeOrAsItWas) {
  for (const Scenario& scenario : scenarios()) {
    platform::testing::DriveSandbox drives;
    prepare(drives, scenario);
    useDrives(drives);
    platform::testing::PowerCutFileSeam seam(drives.root());
    {
      MemoryDisplay display;
      platform::ScopedFileSeam inForce(seam);
      ASSERT_NO_THROW(scenario.run()) << scenario.name;
    }
    const std::size_t returned = seam.position();
    platform::testing::sweepPowerCuts(seam, [&](std::size_t cut, const std::string& what) {
      EXPECT_EQ(checkFiles(drives, scenario, cut >= returned), "") << scenario.name << ", " << what;
    });
  }
}

}  // namespace
}  // namespace install
