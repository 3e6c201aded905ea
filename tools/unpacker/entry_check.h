// Which archive entries may be written, and where. An entry's name is read
// as DOS reads a path ('\' and '/' both separate parts); only a plain file
// or a directory whose name stays inside the destination, each part of it
// one plain name (platform/files/plain_name.h), is accepted.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace unpacker {

// What an entry is, as far as the decision needs it.
enum class EntryKind { File, Directory, SymbolicLink, HardLink, Device, Fifo, Other };

// The parts of a name, split at either slash; empty parts and "." dropped.
std::vector<std::string> nameParts(std::string_view name);

// The parts joined with '/', for a host path relative to the destination.
std::string joinParts(const std::vector<std::string>& parts);

// Why an entry must not be written ("an absolute name", "a symbolic
// link", ...), or nullopt when it may be.
std::optional<std::string> refusalOf(std::string_view name, EntryKind kind);

// True when an entry's name names `member` as DOS would: the same parts,
// letters compared without regard to case, a leading slash of the member
// ignored.
bool namesMember(std::string_view entryName, std::string_view member);

}  // namespace unpacker
