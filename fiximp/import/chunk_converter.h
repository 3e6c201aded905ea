// The fields of a batch import's records converted by a thread of their
// own, a chunk of records at a time, while the import's own thread reads
// the next chunk and appends the one before: each record's stored bytes
// and its refused fields come back to be appended and reported in source
// order, as the one-thread loop would append and report them. Two chunks
// take turns, so memory stays at two chunks whatever the source's size.
// The thread blocks every signal.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fiximp/import/field_plan.h"

namespace fiximp {

// A field that could not be stored, with the text a report shows of it.
struct RefusedInChunk {
  uint32_t record;  // within the chunk
  uint32_t field;
  uint32_t shownAt, shownSize;  // in RecordChunk::shown
};

struct RecordChunk {
  std::vector<char> records;     // `count` source records, one after the other
  std::vector<uint8_t> stored;   // their stored bytes, storedBytes each
  std::vector<RefusedInChunk> refused;  // in record and field order
  std::string shown;
  size_t count = 0;
  // Where the conversion ran out of memory (count if it did not): the
  // records before it are converted, and the import stops at it.
  size_t outOfMemoryAt = 0;
};

class ChunkConverter {
 public:
  // The import's three converters hold six chunks: of 5,461 records, they
  // take about 2.3 MB for records of 40 columns, and each turn of a
  // converter stays short enough that none keeps the import waiting long.
  static constexpr size_t kChunkRecords = 5461;

  // Records of `recordLength` columns, converted by `plan` into records
  // whose fields lie within their first `storedBytes` bytes. Throws
  // std::bad_alloc, or std::system_error when no thread can be started.
  ChunkConverter(const FieldPlan& plan, int recordLength, size_t storedBytes);
  // Ends the thread once the chunk it converts, if any, is done.
  ~ChunkConverter();
  ChunkConverter(const ChunkConverter&) = delete;
  ChunkConverter& operator=(const ChunkConverter&) = delete;

  // The chunk to fill next: chunk number `n` (0, 1, 2, ...), free once
  // chunk n - 2 was taken.
  RecordChunk& chunk(uint64_t n) { return chunks_[n % 2]; }
  // Hands chunk n over, filled (count set), to be converted.
  void convert(uint64_t n);
  // Chunk n, converted, waiting for it.
  const RecordChunk& converted(uint64_t n);

  int recordLength() const { return recordLength_; }
  size_t storedBytes() const { return storedBytes_; }

 private:
  void convertChunks();
  void convertChunk(RecordChunk& chunk) const;

  const FieldPlan& plan_;
  const int recordLength_;
  const size_t storedBytes_;
  RecordChunk chunks_[2];
  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t handed_ = 0;     // chunks handed over
  uint64_t converted_ = 0;  // chunks converted
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace fiximp
