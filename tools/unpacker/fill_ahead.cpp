/*
 * Fills members on worker threads while the run goes on, and gives them back in the order they
 * were handed over, whichever is done first. The run's thread gathers jobs into a batch, workers
 * take them from a shared queue, and the run waits for the oldest. The mutex guards that queue,
 * the member list, the done marks and the stop flag; the batch and the paths belong to one calling
 * thread.
 */
#include "tools/unpacker/fill_ahead.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "platform/files/file_seam.h"
#include "platform/process/worker_thread.h"
#include "platform/text/ascii.h"

namespace unpacker {

// One core, or an unknown count of 0, gives no workers; two give 1, four give 2.
unsigned fillWorkersForMachine() {
  if (!platform::fileSeamServesThreads()) return 0;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 1 ? std::min(2u, cores - 1) : 0;  // more only contend in the file system
}

bool FillAhead::holds(const std::string& path) const { return paths_.contains(platform::inCapitals(path)); }

// A worker finishes the member it is filling, but jobs still queued are dropped. Descriptors are
// closed only after the joins, when no worker can be writing to them.
FillAhead::~FillAhead() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  jobGiven_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  // Members never named: their unnamed files go with their descriptors.
  for (const std::unique_ptr<Job>& job : members_)
    if (job->file.fd >= 0) platform::fileSeam().close(job->file.fd);
}

bool FillAhead::startWorkers() {
  try {
    while (threads_.size() < workers_) threads_.push_back(platform::startWorkerThread([this] { work(); }));
  } catch (const std::system_error&) {
    // Fewer threads, or the run fills the member itself.
  }
  return !threads_.empty();
}

void FillAhead::handOver(Member member) {
  auto job = std::make_unique<Job>();
  job->member = std::move(member);
  paths_.insert(platform::inCapitals(job->member.placement.path));
  // Without any thread the member is filled here, before the call returns, and no lock is needed.
  if (threads_.empty() && !startWorkers()) {
    InflatedData data(job->member.data);
    job->file = fillUnnamedFile(data, job->member.modified, job->member.placement.path, job->member.declared);
    job->done = true;
    members_.push_back(std::move(job));
    return;
  }
  batch_.push_back(job.get());
  {
    const std::lock_guard lock(mutex_);
    members_.push_back(std::move(job));
  }
  if (batch_.size() >= kBatch) giveBatch();
}

void FillAhead::giveBatch() {
  if (batch_.empty()) return;
  {
    const std::lock_guard lock(mutex_);
    toFill_.insert(toFill_.end(), batch_.begin(), batch_.end());
  }
  batch_.clear();
  jobGiven_.notify_all();
}

// At least one member must be held. The batch has the newest jobs in order, so the oldest can only
// be its first; left there, it would never be done.
FillAhead::Filled FillAhead::takeOldest() {
  // The run waits for the oldest: it goes to the workers now, if not yet.
  if (!batch_.empty() && batch_.front() == members_.front().get()) giveBatch();
  std::unique_ptr<Job> job;
  {
    std::unique_lock lock(mutex_);
    jobDone_.wait(lock, [this] { return members_.front()->done; });
    job = std::move(members_.front());
    members_.pop_front();
  }
  paths_.erase(paths_.find(platform::inCapitals(job->member.placement.path)));
  return {std::move(job->member.placement), std::move(job->member.entryName), std::move(job->file)};
}

void FillAhead::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    jobGiven_.wait(lock, [this] { return stop_ || !toFill_.empty(); });
    if (stop_) return;
    Job* job = toFill_.front();
    toFill_.pop_front();
    lock.unlock();
    // Filled without the lock, so others can work meanwhile; the job stays in the list until it is
    // marked done.
    InflatedData data(job->member.data);
    FilledFile file = fillUnnamedFile(data, job->member.modified, job->member.placement.path, job->member.declared);

    lock.lock();
    job->file = std::move(file);
    job->done = true;
    // A later member finishing first wakes nobody: the run finds its mark once it becomes the
    // oldest.
    if (job == members_.front().get()) jobDone_.notify_all();
  }
}

}  // namespace unpacker
