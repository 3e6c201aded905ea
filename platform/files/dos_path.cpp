// Translating DOS paths to host paths: a path's drive and parts, made
// absolute within the drive, and its names as they are on disk.
#include "platform/files/dos_path.h"
#include "platform/text/ascii.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/files/directory_names.h"
#include "platform/files/dos_path_internal.h"
#include "platform/files/file_seam.h"

namespace platform {
namespace dos_path_detail {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// The non-empty pieces of a text between separators.
template <typename IsSeparator>
Parts splitAt(std::string_view text, IsSeparator isSeparatorChar) {
  Parts parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = start;
    while (end < text.size() && !isSeparatorChar(text[end])) ++end;
    if (end > start) parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace

Parts splitAtChar(std::string_view text, char separator) {
  return splitAt(text, [separator](char c) { return c == separator; });
}

Parts splitParts(std::string_view dosPath) { return splitAt(dosPath, isSeparator); }
Parts splitHost(std::string_view path) {
  return splitAt(path, [](char c) { return c == '/'; });
}

// Applies "." and ".." lexically; ".." stops at the root, as on DOS.
void appendParts(Parts& path, const Parts& more) {
  for (const auto& part : more) {
    if (part == ".") continue;
    if (part == "..") {
      if (!path.empty()) path.pop_back();
      continue;
    }
    path.push_back(part);
  }
}

std::string joinHost(const std::string& base, const Parts& parts) {
  std::string out = base;
  for (const auto& part : parts) {
    if (out.empty() || out.back() != '/') out += '/';
    out += part;
  }
  return out.empty() ? "/" : out;
}

// The name of `part` as it is on disk in `directory`: the exact name if it
// exists, else the first match without regard to case (in sorted order, so
// the choice does not depend on the directory's listing order), else nullopt.
// A drive that is not ready while looking sets notReady (errno says why).
std::optional<std::string> existingName(const std::string& directory, const std::string& part,
                                        bool& notReady) {
  NameInDirectory found = nameInDirectory(directory.empty() ? "/" : directory, part);
  if (!found.listed) notReady = isNotReadyError(errno);
  return found.name;
}

// Replaces each part that exists in another case by its name on disk. Once a
// part is missing, those below it cannot exist and stay as written. False
// (errno set) when the drive was not ready to be looked at.
bool matchCase(const std::string& base, Parts& parts) {
  std::string directory = base;
  for (auto& part : parts) {
    bool notReady = false;
    auto name = existingName(directory, part, notReady);
    if (!name) return !notReady;
    part = std::move(*name);
    directory = joinHost(directory, {part});
  }
  return true;
}

// The drive a DOS path names (its letter, else the current drive), taken
// off the path; -1 for a character that is no drive letter.
int takeDrive(std::string_view& dosPath) {
  if (dosPath.size() < 2 || dosPath[1] != ':') return driveMap().current;
  const char letter = asciiUpper(dosPath[0]);
  dosPath.remove_prefix(2);
  return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

// Splits off the drive and makes the path absolute within it.
std::optional<Resolved> resolve(std::string_view dosPath) {
  ensureInitialised();
  driveMap().lastDrive = -1;
  driveMap().lastWriteRefused = false;
  Resolved out;
  if (!dosPath.empty() && dosPath[0] == '/') {
    appendParts(out.parts, splitHost(dosPath));
    return out;
  }
  out.drive = takeDrive(dosPath);
  if (!validDrive(out.drive)) return noDevice();
  driveMap().lastDrive = out.drive;
  auto base = driveBase(out.drive);
  if (!base) return std::nullopt;
  out.base = std::move(*base);
  if (dosPath.empty() || !isSeparator(dosPath[0])) out.parts = driveMap().drives[out.drive].current;
  appendParts(out.parts, splitParts(dosPath));
  return out;
}

}  // namespace dos_path_detail

using namespace dos_path_detail;

int driveOf(std::string_view dosPath) {
  if (!dosPath.empty() && dosPath[0] == '/') return -1;
  ensureInitialised();
  const int drive = takeDrive(dosPath);
  return validDrive(drive) ? drive : -1;
}

std::optional<std::string> hostPath(std::string_view dosPath) {
  if (!dosPath.empty() && dosPath[0] == '/') {
    driveMap().lastDrive = -1;
    return std::string(dosPath);
  }
  auto path = resolve(dosPath);
  if (!path) return std::nullopt;
  if (!matchCase(path->base, path->parts)) return std::nullopt;
  return joinHost(path->base, path->parts);
}

std::optional<std::string> hostPathForWriting(std::string_view dosPath) {
  if (const int drive = driveOf(dosPath); isWriteProtectedDrive(drive)) {
    driveMap().lastDrive = drive;
    driveMap().lastWriteRefused = true;
    errno = EROFS;
    return std::nullopt;
  }
  return hostPath(dosPath);
}

bool isNotReadyError(int errorNumber) {
  return errorNumber == ENOMEDIUM || errorNumber == ENXIO || errorNumber == EIO;
}

std::string missingDriveText() {
  const int drive = driveMap().lastDrive;
  if (!validDrive(drive)) return "";
  // An image that cannot be read has been told on standard error already.
  if (const auto& images = driveMap().drives[drive].images) {
    if (!driveMap().lastWriteRefused) return "";
    return std::string("drive ") + static_cast<char>('A' + drive) + ": holds the floppy image " +
           images->insertedDisk() + ", which is write-protected";
  }
  const std::string& directory = driveMap().drives[drive].directory;
  if (isHostDirectory(directory)) return "";
  return std::string("drive ") + static_cast<char>('A' + drive) + ": is mapped to " + directory +
         ", which is missing";
}

}  // namespace platform
