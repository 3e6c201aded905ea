// A member inflated ahead gives back what its reader gave, and holds no
// more than its declared size however far its data would inflate.
#include "tools/unpacker/inflated_member.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/testing/scratch_directory.h"
#include "tools/unpacker/zip_archive.h"
#include "tools/unpacker/zip_fixture.h"

namespace unpacker {
namespace {

// The blocks that `data` gives, joined, and how it ended.
std::string replayed(MemberData& data, DataRead& end) {
  std::string bytes;
  DataBlock block;
  while ((end = data.next(block)) == DataRead::Block) {
    if (block.bytes == nullptr) return bytes + "<past the declared size>";
    bytes.append(static_cast<const char*>(block.bytes), block.size);
  }
  return bytes;
}

class InflatedMemberTest : public ::testing::Test {
 protected:
  // The first member of an archive of `data`, inflated as declaring
  // `declared` bytes.
  InflatedMember inflated(const std::string& data, std::uint64_t declared) {
    const std::string path = (dir_.path() / "a.zip").string();
    testing::writeZip(path, {{.name = "M.BIN", .data = data}});
    std::string problem;
    const ArchiveReader reader = openZip(path, problem);
    archive_entry* entry = nullptr;
    EXPECT_EQ(archive_read_next_header(reader.get(), &entry), ARCHIVE_OK) << problem;
    const std::atomic<bool> stop{false};
    std::optional<InflatedMember> member = inflateMember(reader.get(), declared, stop, {});
    EXPECT_TRUE(member.has_value());
    return member ? std::move(*member) : InflatedMember{};
  }

  platform::testing::ScratchDirectory dir_;
};

TEST_F(InflatedMemberTest, GivesTheMemberBack) {
  const std::string data(300000, 'x');
  const InflatedMember member = inflated(data, data.size());
  InflatedData replay(member);
  DataRead end = DataRead::Block;
  EXPECT_EQ(replayed(replay, end), data);
  EXPECT_EQ(end, DataRead::End);
}

// A member that inflates to 8 MB where it declares 20,000 bytes: no more
// than those are held, and the block past them is given by its place alone.
TEST_F(InflatedMemberTest, HoldsNoMoreThanTheDeclaredSize) {
  const InflatedMember member = inflated(std::string(8 << 20, '\0'), 20000);
  EXPECT_LE(member.bytes.size(), 20000u);
  ASSERT_FALSE(member.blocks.empty());
  const InflatedMember::Block& last = member.blocks.back();
  EXPECT_FALSE(fitsDeclared(last.offset, last.size, 20000));
  InflatedData replay(member);
  DataRead end = DataRead::End;
  EXPECT_NE(replayed(replay, end).find("<past the declared size>"), std::string::npos);
}

}  // namespace
}  // namespace unpacker
