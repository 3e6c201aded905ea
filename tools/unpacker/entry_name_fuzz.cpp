// Fuzz target for the unpacker's name checks: any entry name, of any kind,
// and any member name asked for.
//
// A name the checks accept is a file or a directory whose path is plain
// parts below the destination: not absolute, no empty, "." or ".." part,
// no slash of either kind inside a part. Matching a
// member is as DOS matches names: the same either way round, and blind to
// the case of ASCII letters.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/text/ascii.h"
#include "tools/unpacker/entry_check.h"

namespace {

using unpacker::EntryKind;

constexpr EntryKind kKinds[] = {EntryKind::File,     EntryKind::Directory, EntryKind::SymbolicLink,
                                EntryKind::HardLink, EntryKind::Device,    EntryKind::Fifo,
                                EntryKind::Other};

bool isPlainPart(const std::string& part) {
  return !part.empty() && part != "." && part != ".." && part.find_first_of("/\\") == std::string::npos;
}

void checkAccepted(const std::string& name, EntryKind kind) {
  if (kind != EntryKind::File && kind != EntryKind::Directory) std::abort();
  const std::vector<std::string> parts = unpacker::nameParts(name);
  if (parts.empty()) std::abort();
  for (const std::string& part : parts)
    if (!isPlainPart(part)) std::abort();
  const std::string path = unpacker::joinParts(parts);
  if (path.front() == '/' || unpacker::nameParts(path) != parts) std::abort();
}

void checkMemberMatching(const std::string& name, const std::string& member) {
  if (unpacker::namesMember(name, member) != unpacker::namesMember(member, name)) std::abort();
  if (!unpacker::namesMember(name, platform::inCapitals(name))) std::abort();
  if (platform::sameInAnyCase(name, member) && !unpacker::namesMember(name, member)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tangrim_fuzz::FuzzInput input(data, size);
  const EntryKind kind = kKinds[input.takeByte() % std::size(kKinds)];
  const std::string member(input.takeText());
  const std::string name(input.rest());
  if (!unpacker::refusalOf(name, kind)) checkAccepted(name, kind);
  checkMemberMatching(name, member);
  return 0;
}
