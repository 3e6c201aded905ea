/*
 * Writes runs at given positions, seeking only when the RunFile's remembered position differs, and
 * batches finished runs into larger requests for writeback through a range kept apart from that
 * position.
 */
#include "fiximp/table/run_file.h"

#include <cstdio>

#include "fiximp/table/table_errors.h"
#include "platform/files/dos_file.h"

namespace fiximp {
namespace {

constexpr int64_t writebackBytes = 1 << 20;

}  // namespace

bool positionRunFile(RunFile& file, int64_t position) {
  if (file.position == position) return true;
  file.position = platform::seekFile(file.fd, position, SEEK_SET);
  return file.position == position;
}

int writeRun(RunFile& file, int64_t position, const uint8_t* bytes, size_t size) {
  if (!positionRunFile(file, position)) return table_error::blockUnreachable;
  long written = platform::writeFile(file.fd, bytes, size);
  const bool whole = written == static_cast<long>(size);
  // After a short or failed write the position counts as unknown: -1 matches no real offset, so
  // the next write seeks first.
  file.position = whole ? position + static_cast<int64_t>(size) : -1;
  return whole ? 0 : table_error::blockWrite;
}

void sendRunOnToDisk(RunFile& file, int64_t position, size_t size) {
  // A run that does not follow the last leaves what is not yet sent to the commit.
  if (position != file.writebackEnd) file.writebackStart = position;
  file.writebackEnd = position + static_cast<int64_t>(size);
  // Runs of 256 KB from 0 wait until the fourth brings the range to 1 MB.
  if (file.writebackEnd - file.writebackStart < writebackBytes) return;
  platform::startWriteback(file.fd, file.writebackStart, file.writebackEnd - file.writebackStart);
  file.writebackStart = file.writebackEnd;
}

}  // namespace fiximp
