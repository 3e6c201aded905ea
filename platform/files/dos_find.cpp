// DOS pattern search over a host directory.
#include "platform/files/dos_find.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/files/device_error_retry.h"
#include "platform/files/dos_path.h"
#include "platform/files/file_seam.h"
#include "platform/text/ascii.h"

namespace platform {
namespace {

// One part (name or extension) against its pattern part.
bool partMatch(std::string_view pattern, std::string_view text) {
  size_t at = 0;
  for (char p : pattern) {
    if (p == '*') return true;
    if (p == '?') {
      if (at < text.size()) ++at;
      continue;
    }
    if (at >= text.size() || asciiUpper(text[at]) != asciiUpper(p)) return false;
    ++at;
  }
  return at == text.size();
}

// Name and extension: split at the last dot (none: empty extension).
std::pair<std::string_view, std::string_view> splitExtension(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

size_t directoryPartLength(std::string_view pattern) {
  size_t last = pattern.find_last_of("\\/:");
  return last == std::string_view::npos ? 0 : last + 1;
}

// As strcmp, on names folded to upper case (ASCII).
int compareNoCase(std::string_view a, std::string_view b) {
  size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    int order = static_cast<unsigned char>(asciiUpper(a[i])) -
                static_cast<unsigned char>(asciiUpper(b[i]));
    if (order != 0) return order;
  }
  return (a.size() > b.size()) - (a.size() < b.size());
}

// Names that differ only in case (possible on the host) go by their bytes,
// so the order never depends on the directory listing.
bool byName(const FoundFile& a, const FoundFile& b) {
  int order = compareNoCase(a.name, b.name);
  return order != 0 ? order < 0 : a.name < b.name;
}

// The entry as found; nullopt (errno set) when it cannot be examined. One
// that went away since the listing counts as examined, with no size or time.
std::optional<FoundFile> entryOf(const std::string& directory, const std::string& name) {
  FoundFile found;
  found.name = name;
  std::string path = directory + (directory.ends_with('/') ? "" : "/") + name;
  struct stat info;
  if (fileSeam().stat(path.c_str(), &info) == 0 || fileSeam().lstat(path.c_str(), &info) == 0) {
    found.isDirectory = S_ISDIR(info.st_mode);
    found.size = static_cast<int64_t>(info.st_size);
    found.time = FileTime{static_cast<int64_t>(info.st_mtim.tv_sec),
                          static_cast<int32_t>(info.st_mtim.tv_nsec)};
  } else if (errno != ENOENT) {
    return std::nullopt;
  }
  return found;
}

// Whether an entry is a directory, as its listing says; nullopt when it
// does not say (a link says only that it is a link).
std::optional<bool> listedAsDirectory(const ListedEntry& entry) {
  switch (entry.kind) {
    case ListedEntry::Kind::Directory: return true;
    case ListedEntry::Kind::File:
    case ListedEntry::Kind::Other: return false;
    case ListedEntry::Kind::Link:
    case ListedEntry::Kind::Unknown: break;
  }
  return std::nullopt;
}

// The matching entries of one host directory, sorted; empty with errno set
// when none matched (ENOENT) or the directory could not be read.
std::vector<FoundFile> matchingEntries(std::string_view dosDirectory, std::string_view namePattern,
                                       FoundDetail detail) {
  std::vector<FoundFile> found;
  auto directory = hostPath(dosDirectory);
  std::vector<ListedEntry> entries;
  if (!directory || fileSeam().listDirectory(directory->c_str(), entries) != 0) return found;
  for (ListedEntry& listed : entries) {
    if (!wildcardMatch(namePattern, listed.name)) continue;
    const std::optional<bool> isDirectory = listedAsDirectory(listed);
    if (detail == FoundDetail::KindOnly && isDirectory) {
      FoundFile file;
      file.name = std::move(listed.name);
      file.isDirectory = *isDirectory;
      found.push_back(std::move(file));
      continue;
    }
    auto entry = entryOf(*directory, listed.name);
    if (!entry) return {};
    found.push_back(std::move(*entry));
  }
  std::sort(found.begin(), found.end(), byName);
  if (found.empty()) errno = ENOENT;
  return found;
}

}  // namespace

bool hasWildcards(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

bool wildcardMatch(std::string_view pattern, std::string_view name) {
  auto [patternName, patternExtension] = splitExtension(pattern);
  auto [baseName, extension] = splitExtension(name);
  return partMatch(patternName, baseName) && partMatch(patternExtension, extension);
}

std::vector<FoundFile> findFiles(std::string_view dosPattern, FoundDetail detail) {
  size_t split = directoryPartLength(dosPattern);
  // "A:" alone names the drive's current directory, "" the current one.
  const std::string_view directory =
      split == 0 ? std::string_view(".") : dosPattern.substr(0, split);
  const std::string_view namePattern = dosPattern.substr(split);
  return retryOnPath(directory, [=] { return matchingEntries(directory, namePattern, detail); });
}

}  // namespace platform
