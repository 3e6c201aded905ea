// A member inflated ahead of its turn by a worker with a reader of its own:
// its blocks as that reader gave them, and how the reading ended. The run
// writes it later, in archive order, as if it read the member itself.
#pragma once

#include <archive.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/unpacker/member_data.h"

namespace unpacker {

struct InflatedMember {
  struct Block {
    la_int64_t offset = 0;
    std::size_t size = 0;
    std::size_t start = 0;  // where its bytes are in `bytes`
  };
  std::vector<unsigned char> bytes;
  std::vector<Block> blocks;
  DataRead end = DataRead::End;  // End, or Damaged with `problem`
  std::string problem;
};

// Whether a block at `offset` of `size` bytes stays within the `declared`
// size of its member.
bool fitsDeclared(la_int64_t offset, std::size_t size, std::uint64_t declared);

// Inflates the entry `reader` stands on. Reading stops at the first block
// that would take the member past `declared`: that block is kept by its
// place and size alone (its bytes are never written), so that memory stays
// within the declared size. The bytes go into `buffer` (emptied first),
// whose room serves again. nullopt when `stop` was set meanwhile.
std::optional<InflatedMember> inflateMember(archive* reader, std::uint64_t declared,
                                            const std::atomic<bool>& stop, std::vector<unsigned char> buffer);

// Gives an inflated member's blocks and end, as its reader gave them.
class InflatedData final : public MemberData {
 public:
  explicit InflatedData(const InflatedMember& member) : member_(member) {}
  DataRead next(DataBlock& block) override;
  std::string problem() const override { return member_.problem; }

 private:
  const InflatedMember& member_;
  std::size_t next_ = 0;
};

}  // namespace unpacker
