/*
 * Passes chunks between the import's thread and one worker through two counts, handed_ and
 * converted_, guarded by one mutex and one condition variable. Chunk contents are read and written
 * outside the lock, so the counts alone settle whose turn a chunk is. The caller must hand chunks
 * over in number order and finish with chunk n - 2 before filling chunk n, which reuses its
 * buffers.
 */
#include "fiximp/import/chunk_converter.h"

#include <cstring>
#include <new>

#include "platform/process/worker_thread.h"

namespace fiximp {
namespace {

// Each refused field of a record, its shown text copied into the chunk:
// the text may lie in the conversion's own buffer, which the next field
// overwrites.
class ChunkRefusals final : public RefusedFields {
 public:
  explicit ChunkRefusals(RecordChunk& chunk) : chunk_(chunk) {}
  void refused(size_t field, std::string_view shown) override {
    // Kept as an offset because a later append may move the string's buffer.
    const auto at = static_cast<uint32_t>(chunk_.shown.size());
    chunk_.shown.append(shown);
    chunk_.refused.push_back({record, static_cast<uint32_t>(field), at, static_cast<uint32_t>(shown.size())});
  }
  uint32_t record = 0;

 private:
  RecordChunk& chunk_;
};

}  // namespace

ChunkConverter::ChunkConverter(const FieldPlan& plan, int recordLength, size_t storedBytes)
    : plan_(plan), recordLength_(recordLength), storedBytes_(storedBytes) {
  for (RecordChunk& c : chunks_) {
    c.records.resize(kChunkRecords * static_cast<size_t>(recordLength));
    c.stored.resize(kChunkRecords * storedBytes);
  }
  // Started last, so a failed resize above leaves no thread to join.
  thread_ = platform::startWorkerThread([this] { convertChunks(); });
}

ChunkConverter::~ChunkConverter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void ChunkConverter::convert(uint64_t n) {
  {
    std::lock_guard lock(mutex_);
    handed_ = n + 1;
  }
  changed_.notify_all();
}

const RecordChunk& ChunkConverter::converted(uint64_t n) {
  std::unique_lock lock(mutex_);
  // For n = 2 this waits until converted_ reaches 3; a chunk not handed over would block forever.
  changed_.wait(lock, [&] { return converted_ > n; });
  return chunk(n);
}

void ChunkConverter::convertChunk(RecordChunk& chunk) const {
  chunk.refused.clear();
  chunk.shown.clear();
  chunk.outOfMemoryAt = chunk.count;
  ChunkRefusals refusals(chunk);
  std::memset(chunk.stored.data(), 0, chunk.count * storedBytes_);  // blank records
  for (size_t i = 0; i < chunk.count; ++i) {
    refusals.record = static_cast<uint32_t>(i);
    try {
      plan_.storeRecord(chunk.records.data() + i * static_cast<size_t>(recordLength_),
                        chunk.stored.data() + i * storedBytes_, refusals);
    } catch (const std::bad_alloc&) {
      chunk.outOfMemoryAt = i;
      return;
    }
  }
}

void ChunkConverter::convertChunks() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || handed_ > converted_; });
    // Checked before the counts, so chunks still waiting at destruction are dropped.
    if (stopping_) return;
    RecordChunk& next = chunk(converted_);
    lock.unlock();
    convertChunk(next);
    lock.lock();
    // Raised only after the conversion, under the lock, so the caller sees finished bytes.
    ++converted_;
    changed_.notify_all();
  }
}

}  // namespace fiximp
