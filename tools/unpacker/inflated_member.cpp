#include "tools/unpacker/inflated_member.h"

#include "tools/unpacker/zip_archive.h"

namespace unpacker {
namespace {

// Whether a block at `offset` goes right after the member's last block.
bool follows(const InflatedMember& member, la_int64_t offset) {
  if (member.blocks.empty()) return false;
  const InflatedMember::Block& last = member.blocks.back();
  return last.start + last.size == member.bytes.size() &&
         last.offset + static_cast<la_int64_t>(last.size) == offset;
}

}  // namespace

bool fitsDeclared(la_int64_t offset, std::size_t size, std::uint64_t declared) {
  return offset >= 0 && static_cast<std::uint64_t>(offset) <= declared &&
         size <= declared - static_cast<std::uint64_t>(offset);
}

std::optional<InflatedMember> inflateMember(archive* reader, std::uint64_t declared,
                                            const std::atomic<bool>& stop, std::vector<unsigned char> buffer) {
  InflatedMember member;
  member.bytes = std::move(buffer);
  member.bytes.clear();
  member.bytes.reserve(static_cast<std::size_t>(declared));
  ReaderData data(reader);
  for (;;) {
    if (stop.load(std::memory_order_relaxed)) return std::nullopt;
    DataBlock block;
    member.end = data.next(block);
    if (member.end == DataRead::Damaged) member.problem = data.problem();
    if (member.end != DataRead::Block) return member;
    const bool fits = fitsDeclared(block.offset, block.size, declared);
    if (fits && follows(member, block.offset)) {
      member.blocks.back().size += block.size;  // one write for the run of blocks
    } else {
      member.blocks.push_back({block.offset, block.size, member.bytes.size()});
    }
    if (!fits) {
      member.end = DataRead::End;  // never reached: the writer stops at that block
      return member;
    }
    const auto* bytes = static_cast<const unsigned char*>(block.bytes);
    member.bytes.insert(member.bytes.end(), bytes, bytes + block.size);
  }
}

DataRead InflatedData::next(DataBlock& block) {
  if (next_ == member_.blocks.size()) return member_.end;
  const InflatedMember::Block& kept = member_.blocks[next_++];
  const bool whole = kept.start + kept.size <= member_.bytes.size();
  // The block past the declared size has no bytes here; the writer refuses
  // it by its place and size before it would touch them.
  block = {whole ? member_.bytes.data() + kept.start : nullptr, kept.size, kept.offset};
  return DataRead::Block;
}

}  // namespace unpacker
