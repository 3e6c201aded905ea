/*
 * Writes runs of table blocks on a thread of its own while the caller fills the next buffer. hand
 * queues a full run and takes an empty buffer in exchange; the thread writes the runs in order and
 * returns their buffers. A failure is kept until settle collects it, and runs queued behind it are
 * dropped unwritten. One mutex guards the shared state.
 */
#include "fiximp/table/append_writer.h"

#include <cerrno>
#include <utility>

#include "platform/process/worker_thread.h"

namespace fiximp {

AppendWriter::AppendWriter(RunFile& file, size_t runBytes, int buffers) : file_(file) {
  for (int i = 0; i < buffers; ++i) free_.emplace_back(runBytes, 0);
  thread_ = platform::startWorkerThread([this] { writeRuns(); });
}

AppendWriter::~AppendWriter() {
  {
    std::unique_lock lock(mutex_);
    waitUntilIdle(lock);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

std::vector<uint8_t> AppendWriter::hand(HandedRun run) {
  std::unique_lock lock(mutex_);
  queue_.push_back(std::move(run));
  changed_.notify_all();
  // Waits while no buffer is free, which holds the caller to the writer's pace.
  changed_.wait(lock, [this] { return !free_.empty(); });
  std::vector<uint8_t> buffer = std::move(free_.back());
  free_.pop_back();
  return buffer;
}

bool AppendWriter::hasFailed() {
  std::unique_lock lock(mutex_);
  return failure_.has_value();
}

std::optional<FailedRun> AppendWriter::settle() {
  std::unique_lock lock(mutex_);
  waitUntilIdle(lock);
  return std::exchange(failure_, std::nullopt);
}

void AppendWriter::giveBack(std::vector<uint8_t> buffer) {
  std::unique_lock lock(mutex_);
  // Replaces the buffer that settle handed out inside the failed run; without it one fewer would
  // circulate.
  free_.push_back(std::move(buffer));
  changed_.notify_all();
}

void AppendWriter::waitUntilIdle(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

void AppendWriter::writeRuns() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;
    HandedRun run = std::move(queue_.front());
    queue_.pop_front();
    if (failure_) {  // behind a failed run nothing is written
      free_.push_back(std::move(run.bytes));
      changed_.notify_all();
      continue;
    }
    // The queue may be empty while a run is still being written; this flag keeps waitUntilIdle
    // from returning then.
    writing_ = true;
    lock.unlock();
    const int code = writeRun(file_, run.position, run.bytes.data(), run.size);
    // errno belongs to this thread, so it is saved at once and travels with the failed run.
    const int error = errno;
    if (code == 0) sendRunOnToDisk(file_, run.position, run.size);
    lock.lock();
    writing_ = false;
    if (code == 0)
      free_.push_back(std::move(run.bytes));
    else
      failure_ = FailedRun{code, error, std::move(run)};
    changed_.notify_all();
  }
}

}  // namespace fiximp
