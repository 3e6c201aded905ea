// Where the bytes of a member being written come from: the run's own
// reader standing on it, or its blocks inflated ahead by a worker
// (inflated_member.h). Both give the same blocks, the same end and the same
// problem text, so a member is written, or fails, alike either way.
#pragma once

#include <archive.h>

#include <cstddef>
#include <string>

namespace unpacker {

struct DataBlock {
  const void* bytes = nullptr;
  std::size_t size = 0;
  la_int64_t offset = 0;  // where the block goes in the member
};

enum class DataRead { Block, End, Damaged };

class MemberData {
 public:
  virtual ~MemberData() = default;
  // The next block of the member; Damaged when the data is bad (a block
  // that cannot be inflated, a checksum that does not match at the end).
  virtual DataRead next(DataBlock& block) = 0;
  // Why, after Damaged.
  virtual std::string problem() const = 0;
};

// The data of the entry `reader` stands on, inflated as it is asked for.
class ReaderData final : public MemberData {
 public:
  explicit ReaderData(archive* reader) : reader_(reader) {}
  DataRead next(DataBlock& block) override;
  std::string problem() const override;

 private:
  archive* reader_;
};

}  // namespace unpacker
