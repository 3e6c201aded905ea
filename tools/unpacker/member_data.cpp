/*
 * Reads a member straight from libarchive and folds its status codes into the three DataRead
 * results.
 */
#include "tools/unpacker/member_data.h"

#include "tools/unpacker/zip_archive.h"

namespace unpacker {

DataRead ReaderData::next(DataBlock& block) {
  const int status = archive_read_data_block(reader_, &block.bytes, &block.size, &block.offset);
  if (status == ARCHIVE_EOF) return DataRead::End;
  // Even ARCHIVE_WARN becomes Damaged here.
  return status == ARCHIVE_OK ? DataRead::Block : DataRead::Damaged;
}

std::string ReaderData::problem() const { return errorText(reader_); }

}  // namespace unpacker
