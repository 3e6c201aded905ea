#include "fiximp/import/source_read_ahead.h"

#include <cerrno>

#include "fiximp/import/break_flag.h"
#include "fiximp/import/source_reader.h"
#include "platform/files/dos_file.h"
#include "platform/process/worker_thread.h"

namespace fiximp {
namespace {

// 16 blocks (about half a megabyte) in the ring; the thread, once the ring
// is full, waits until half of it is free again, so that it is woken once
// for every eight blocks rather than for each.
constexpr uint64_t kSlots = 16;
constexpr uint64_t kResumeAt = kSlots / 2;
constexpr size_t kBlockBytes = kSourceBufferSize;

}  // namespace

SourceReadAhead::SourceReadAhead(int file)
    : file_(file), slots_(kSlots * kBlockBytes), blocks_(kSlots) {
  thread_ = platform::startWorkerThread([this] { readBlocks(); });
}

SourceReadAhead::~SourceReadAhead() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  roomMade_.notify_all();
  thread_.join();
}

unsigned char* SourceReadAhead::slotOf(uint64_t block) { return slots_.data() + (block % kSlots) * kBlockBytes; }

// The free slots: the caller still holds the block it took last.
uint64_t SourceReadAhead::room() const {
  const uint64_t released = taken_ == 0 ? 0 : taken_ - 1;
  return released + kSlots - read_;
}

SourceBlock SourceReadAhead::next() {
  std::unique_lock lock(mutex_);
  blockRead_.wait(lock, [this] { return read_ > taken_ || finished_; });
  if (read_ == taken_) return SourceBlock{};  // asked again after the last block
  const SourceBlock block = blocks_[taken_ % kSlots];
  ++taken_;
  if (room() >= kResumeAt) roomMade_.notify_one();
  return block;
}

void SourceReadAhead::readBlocks() {
  std::unique_lock lock(mutex_);
  for (;;) {
    roomMade_.wait(lock, [this] { return stopping_ || (!finished_ && room() >= kResumeAt); });
    if (stopping_) return;
    // Read while the ring has room, waking the caller after each block.
    while (!stopping_ && !finished_ && room() > 0) {
      unsigned char* slot = slotOf(read_);
      lock.unlock();
      SourceBlock block{slot, 0, 0};
      // After a break the file is not read again: the source ends here.
      // (The flag is a signal handler's, read here as the reader reads it.)
      if (!importInterrupted) {
        block.count = platform::readFile(file_, slot, kBlockBytes);
        block.error = errno;
      }
      lock.lock();
      blocks_[read_ % kSlots] = block;
      ++read_;
      finished_ = block.count <= 0;
      blockRead_.notify_one();
    }
  }
}

}  // namespace fiximp
