/*
 * Decides by name and kind whether an entry may be written, and whether it is the member asked
 * for. Both answers rest on the same split into parts, so a name means the same to each. A refusal
 * gives the first reason found, those of the name before those of the kind.
 */
#include "tools/unpacker/entry_check.h"

#include <algorithm>

#include "platform/files/plain_name.h"
#include "platform/text/ascii.h"

namespace unpacker {
namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Looks at the start of the whole name only: "C:X" counts, "SUB/C:X" and "1:X" do not.
bool hasDriveLetter(std::string_view name) {
  const char letter = platform::asciiUpper(name.empty() ? '\0' : name[0]);
  return name.size() >= 2 && name[1] == ':' && letter >= 'A' && letter <= 'Z';
}

// Even "A/../B", which ends up inside, is refused; "..." and "A..B" are no ".." part.
bool climbsOut(std::string_view name) {
  const std::vector<std::string> parts = nameParts(name);
  return std::find(parts.begin(), parts.end(), "..") != parts.end();
}

// Every part one plain name, as the installer asks of the names on its disks.
bool partsArePlainNames(std::string_view name) {
  const std::vector<std::string> parts = nameParts(name);
  return std::all_of(parts.begin(), parts.end(), [](const std::string& part) { return platform::isPlainName(part); });
}

std::optional<std::string> refusalOfKind(EntryKind kind) {
  switch (kind) {
    case EntryKind::File:
    case EntryKind::Directory: return std::nullopt;
    case EntryKind::SymbolicLink: return "a symbolic link";
    case EntryKind::HardLink: return "a hard link";
    case EntryKind::Device: return "a device";
    case EntryKind::Fifo: return "a FIFO";
    case EntryKind::Other: break;
  }
  return "neither a file nor a directory";
}

}  // namespace

std::vector<std::string> nameParts(std::string_view name) {
  std::vector<std::string> parts;
  size_t start = 0;
  // The start may equal the size: "A/" gives "A", then an empty last part, which is dropped.
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !isSeparator(name[end])) ++end;
    const std::string_view part = name.substr(start, end - start);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    start = end + 1;
  }
  return parts;
}

std::string joinParts(const std::vector<std::string>& parts) {
  std::string path;
  for (const std::string& part : parts) {
    if (!path.empty()) path += '/';
    path += part;
  }
  return path;
}

// The first two tests need the name as it came, since splitting drops a leading slash. The test
// for no parts comes before the one for plain names, which an empty list would pass.
std::optional<std::string> refusalOf(std::string_view name, EntryKind kind) {
  if (!name.empty() && isSeparator(name[0])) return "an absolute name";
  if (hasDriveLetter(name)) return "a name with a drive letter";
  if (climbsOut(name)) return "a name that climbs out of the destination with \"..\"";
  if (nameParts(name).empty()) return "an empty name";
  if (!partsArePlainNames(name)) return "a name holding a colon or a control character";
  return refusalOfKind(kind);
}

// The sizes are compared first, as std::equal reads as many parts of the member as the entry has.
// Two names without parts match.
bool namesMember(std::string_view entryName, std::string_view member) {
  const std::vector<std::string> entry = nameParts(entryName);
  const std::vector<std::string> wanted = nameParts(member);
  return entry.size() == wanted.size() &&
         std::equal(entry.begin(), entry.end(), wanted.begin(),
                    [](const std::string& a, const std::string& b) { return platform::sameInAnyCase(a, b); });
}

}  // namespace unpacker
