// Fuzz target for DOS names: any drive map (DOS_DRIVES), then DOS paths of
// any bytes translated, made current and written to, and each one judged
// by the file-name rule of the screens.
//
// Whatever the map and the path, a translated DOS path lies in the host
// directory of its drive: ".." and every other part stay below it. A name
// the rule accepts is never a host path and holds nothing the terminal
// would not show as it is.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "fiximp/spec/file_name_rule.h"
#include "fuzz/fuzz_support.h"
#include "platform/files/dos_path.h"

namespace {

namespace fs = std::filesystem;

volatile size_t sink;

// A few names to be found in another case: c/Sub/Deeper, c/Sub/FILE.TXT,
// an empty d/, and a file too short to be a floppy image.
void makeSandbox() {
  static const bool made = [] {
    const fs::path root = tangrim_fuzz::workDirectory();
    fs::create_directories(root / "c/Sub/Deeper");
    fs::create_directories(root / "d");
    tangrim_fuzz::writeWholeFile(root / "c/Sub/FILE.TXT", "x");
    tangrim_fuzz::writeWholeFile(root / "short.img", "not a FAT image");
    return true;
  }();
  if (!made || ::chdir(tangrim_fuzz::workDirectory().c_str()) != 0) std::abort();
}

// Texts from outside are C strings or end at their first NUL: a path never
// holds one.
std::string withoutNul(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '\0') out += c;
  return out;
}

void useDriveMap(const std::string& value, bool programDirectoryAsA) {
  ::setenv("DOS_DRIVES", value.c_str(), 1);
  platform::initDrives(programDirectoryAsA ? platform::DriveDefaults::AlsoProgramDirectoryAsA
                                           : platform::DriveDefaults::WorkingDirectoryAsC);
  sink = platform::driveMapProblem().size() + static_cast<size_t>(platform::logicalDriveCount());
}

bool isParentOrSelf(std::string_view part) { return part == "." || part == ".."; }

// Whether `host` is `directory` or below it, part by part, with no "." or
// ".." in the parts below.
bool liesWithin(const std::string& host, const std::string& directory) {
  const std::string prefix = directory == "/" ? "/" : directory + "/";
  if (host == directory) return true;
  if (host.compare(0, prefix.size(), prefix) != 0) return false;
  std::string_view below = std::string_view(host).substr(prefix.size());
  while (!below.empty()) {
    const size_t slash = below.find('/');
    const std::string_view part = below.substr(0, slash);
    if (part.empty() || isParentOrSelf(part)) return false;
    below.remove_prefix(slash == std::string_view::npos ? below.size() : slash + 1);
  }
  return true;
}

void checkOnItsDrive(const std::string& dosPath, const std::optional<std::string>& host) {
  if (!host || (!dosPath.empty() && dosPath[0] == '/')) return;
  const int drive = platform::driveOf(dosPath);
  const std::optional<std::string> directory = platform::driveDirectory(drive);
  if (drive < 0 || !directory || !liesWithin(*host, *directory)) std::abort();
}

// A name the rule accepts: no host path, no blank, control or non-ASCII
// byte, and an extension only where there is a point.
void checkFileNameRule(const std::string& name) {
  const fiximp::FileNameVerdict verdict = fiximp::isValidFileName(name);
  if (!verdict) return;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || byte <= ' ' || byte >= 0x7F) std::abort();
  }
  if (verdict.hasExtension && name.find('.') == std::string::npos) std::abort();
}

void runStep(uint8_t step, const std::string& dosPath) {
  switch (step % 4) {
    case 0: checkOnItsDrive(dosPath, platform::hostPath(dosPath)); break;
    case 1: checkOnItsDrive(dosPath, platform::hostPathForWriting(dosPath)); break;
    case 2: {
      if (!platform::changeDirectory(dosPath)) break;
      const int drive = platform::currentDrive();
      const std::string current = std::string(1, static_cast<char>('A' + drive)) + ":" +
                                  platform::currentDirectory(drive);
      checkOnItsDrive(current, platform::hostPath(current));
      break;
    }
    default: sink = sink + platform::setCurrentDrive(step / 4 % 26); break;
  }
  checkFileNameRule(dosPath);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  makeSandbox();
  tangrim_fuzz::FuzzInput input(data, size);
  const uint8_t defaults = input.takeByte();
  useDriveMap(withoutNul(input.takeText()), defaults & 1);
  while (!input.empty()) {
    const uint8_t step = input.takeByte();
    runStep(step, withoutNul(input.takeText()));
  }
  return 0;
}
