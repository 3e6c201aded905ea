/*
 * Moves bytes between open descriptors on background threads. start queues a pointer to the
 * caller's ByteCopy, a worker takes it, copies with the mutex released and then sets the result,
 * and waitFor sleeps until done is set. The mutex guards the queue, the stopping flag and those
 * results.
 */
#include "install/services/copy_workers.h"

#include <system_error>

#include "platform/files/dos_file.h"
#include "platform/files/file_seam.h"
#include "platform/process/worker_thread.h"

namespace install {
namespace {

// The workers of the copy under way (the main thread alone sets it).
CopyWorkers*& activeWorkers() {
  static CopyWorkers* active = nullptr;
  return active;
}

bool moveBytes(const ByteCopy& copy) {
  if (!platform::copyRestUnattended(copy.from, copy.to)) return false;
  platform::startWriteback(copy.to, 0, 0);
  return true;
}

}  // namespace

CopyWorkers::CopyWorkers(unsigned threads) {
  if (!platform::fileSeamServesThreads()) return;
  try {
    for (unsigned started = 0; started < threads; ++started)
      threads_.push_back(platform::startWorkerThread([this] { work(); }));
  } catch (const std::system_error&) {
    // The workers that did start are enough.
  }
  if (running()) activeWorkers() = this;
}

CopyWorkers::~CopyWorkers() {
  stop();
  if (activeWorkers() == this) activeWorkers() = nullptr;
}

void CopyWorkers::start(ByteCopy& copy) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    waiting_.push_back(&copy);
  }
  handedOver_.notify_one();
}

void CopyWorkers::waitFor(const ByteCopy& copy) {
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [&] { return copy.done; });
}

void CopyWorkers::stop() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    // Without this mark a waitFor on a copy still queued would sleep for good, since no worker
    // takes it now. copied stays false, which tells the caller that the bytes were not moved.
    for (ByteCopy* dropped : waiting_) dropped->done = true;
    waiting_.clear();
  }
  handedOver_.notify_all();
  finished_.notify_all();
  // Joined with the mutex free, because a worker in mid-copy needs it to record its result.
  // Clearing the list lets a second stop, such as the destructor's, join nothing.
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

void CopyWorkers::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    handedOver_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    // An empty queue here means that the wait ended because of stopping_.
    if (waiting_.empty()) return;
    ByteCopy* copy = waiting_.front();
    waiting_.pop_front();
    lock.unlock();
    const bool copied = moveBytes(*copy);
    lock.lock();
    copy->copied = copied;
    copy->done = true;
    finished_.notify_all();
  }
}

void stopCopyWorkers() {
  if (activeWorkers() != nullptr) activeWorkers()->stop();
}

}  // namespace install
