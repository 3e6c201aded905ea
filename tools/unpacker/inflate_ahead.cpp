#include "tools/unpacker/inflate_ahead.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <new>
#include <system_error>
#include <utility>

#include "platform/process/worker_thread.h"
#include "tools/unpacker/zip_archive.h"

namespace unpacker {
namespace {

// Below this, starting threads and reading the central directory once more
// for each costs more than inflating beside the writes gains.
constexpr std::uint64_t kFewBytesAhead = 2u << 20;
// Beyond this many, the run's own writing is what the time goes to.
constexpr unsigned kMostWorkers = 4;
// What a member held costs besides its bytes (its blocks, its place in
// the map), so that many tiny members are bounded too.
constexpr std::uint64_t kHeldEntryBytes = 512;
// A worker that found no room waits until half of it is free again, so
// that it is woken once for many members, not once for each.
constexpr std::uint64_t kRoomToGoOn = kHeldBytes / 2;
// The buffers kept for reuse, at most.
constexpr std::uint64_t kSpareBytes = kHeldBytes;

bool isHeader(int status) { return status == ARCHIVE_OK || status == ARCHIVE_WARN; }

}  // namespace

bool inflatesAhead(archive_entry* entry) {
  if (entryKindOf(entry) != EntryKind::File) return false;
  const std::optional<std::uint64_t> declared = declaredSize(entry);
  return declared && *declared >= kSmallestAhead && *declared <= kLargestAhead;
}

unsigned inflateWorkersFor(std::uint64_t aheadBytes) {
  const unsigned cores = std::thread::hardware_concurrency();
  if (cores <= 1 || aheadBytes < kFewBytesAhead) return 0;
  return std::min(cores, kMostWorkers);
}

InflateAhead::InflateAhead(const std::string& archivePath, unsigned workers, Patience patience)
    : patient_(patience == Patience::WaitForWorkers),
      waitsAt_(workers, kNone),
      inflating_(workers, kNone),
      passed_(workers, 0) {
  threads_.reserve(workers);  // a started thread is never dropped by a failed push
  for (unsigned worker = 0; worker < workers; ++worker) {
    const int file = ::open(archivePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (file >= 0) {
      try {
        threads_.push_back(platform::startWorkerThread([this, worker, file] { work(worker, file); }));
        continue;
      } catch (const std::system_error&) {
        ::close(file);
      }
    }
    passed_[worker] = kNone;  // its share is the run's
  }
}

void InflateAhead::stop() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  roomMade_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
  held_.clear();
}

std::optional<InflatedMember> InflateAhead::take(std::size_t index, archive_entry* entry) {
  if (threads_.empty() || !inflatesAhead(entry)) return std::nullopt;
  const std::size_t worker = index % inflating_.size();
  std::unique_lock lock(mutex_);
  reached_ = index;
  dropBefore(index);
  const auto settled = [&] { return inflating_[worker] != index && (!patient_ || passed_[worker] > index); };
  if (!settled()) {
    letWaitingWorkersOn();
    runWaits_ = true;
    entryDone_.wait(lock, settled);
    runWaits_ = false;
  }
  const auto found = held_.find(index);
  if (found == held_.end()) {
    // Not begun (or not to be had): rather than wait, the run reads it
    // itself, and the workers pass it by.
    reached_ = index + 1;
    letWaitingWorkersOn();
    return std::nullopt;
  }
  std::optional<InflatedMember> member = std::move(found->second.member);
  heldBytes_ -= found->second.cost;
  held_.erase(found);
  letWaitingWorkersOn();
  return member;
}

void InflateAhead::dropBefore(std::size_t index) {
  while (!held_.empty() && held_.begin()->first < index) {
    heldBytes_ -= held_.begin()->second.cost;
    held_.erase(held_.begin());
  }
}

// Wakes the workers when one waits for room that is there now, or for the
// entry the run stands on or has passed.
void InflateAhead::letWaitingWorkersOn() {
  const bool wake = std::any_of(waitsAt_.begin(), waitsAt_.end(), [&](std::size_t at) {
    return at != kNone && (at <= reached_ || heldBytes_ <= kRoomToGoOn);
  });
  if (wake) roomMade_.notify_all();
}

void InflateAhead::work(unsigned worker, int file) {
  std::string problem;
  ArchiveReader reader = openZipFile(file, problem, ZipReading::SomeData);
  // Out of memory, or anything else a worker meets, leaves the rest of
  // its entries to the run, which reports what it meets itself.
  try {
    if (reader) inflateShare(worker, reader.get());
  } catch (const std::exception&) {
  }
  reader.reset();
  ::close(file);
  passedAll(worker);
}

void InflateAhead::inflateShare(unsigned worker, archive* reader) {
  archive_entry* entry = nullptr;
  for (std::size_t index = 0; !stop_ && isHeader(archive_read_next_header(reader, &entry)); ++index) {
    if (index % inflating_.size() != worker || !inflatesAhead(entry)) continue;
    const std::uint64_t declared = *declaredSize(entry);
    const std::uint64_t cost = declared + kHeldEntryBytes;
    std::vector<unsigned char> buffer;
    if (!waitForRoom(worker, index, cost, buffer)) continue;
    std::optional<InflatedMember> member;
    try {
      member = inflateMember(reader, declared, stop_, std::move(buffer));
    } catch (const std::exception&) {  // out of memory: the run reads it itself
    }
    keep(worker, index, cost, std::move(member));
  }
}

// Waits until entry `index` may be inflated, counts its cost as held and
// notes it as being inflated; false when the run has passed it (or reads
// it itself) or is ending. The entry the run stands on always may: it
// never waits for those after it.
bool InflateAhead::waitForRoom(unsigned worker, std::size_t index, std::uint64_t cost,
                               std::vector<unsigned char>& buffer) {
  std::unique_lock lock(mutex_);
  if (!stop_ && index > reached_ && heldBytes_ + cost > kHeldBytes) {
    waitsAt_[worker] = index;
    roomMade_.wait(lock, [&] { return stop_ || index <= reached_ || heldBytes_ <= kRoomToGoOn; });
    waitsAt_[worker] = kNone;
  }
  if (stop_ || index < reached_) {
    passed_[worker] = index + 1;
    return false;
  }
  heldBytes_ += cost;
  inflating_[worker] = index;
  buffer = spareFor(cost - kHeldEntryBytes);
  return true;
}

// The smallest buffer given back that holds `bytes`; a new one when none
// does (a buffer that must grow would be mapped anew all the same).
std::vector<unsigned char> InflateAhead::spareFor(std::uint64_t bytes) {
  auto best = spare_.end();
  for (auto at = spare_.begin(); at != spare_.end(); ++at) {
    if (at->capacity() >= bytes && (best == spare_.end() || at->capacity() < best->capacity())) best = at;
  }
  if (best == spare_.end()) return {};
  std::vector<unsigned char> buffer = std::move(*best);
  spare_.erase(best);
  spareBytes_ -= buffer.capacity();
  return buffer;
}

void InflateAhead::giveBack(InflatedMember&& member) {
  if (threads_.empty()) return;
  const std::lock_guard lock(mutex_);
  if (spareBytes_ + member.bytes.capacity() > kSpareBytes) return;
  spareBytes_ += member.bytes.capacity();
  spare_.push_back(std::move(member.bytes));
}

// The worker is done with entry `index`: the run, waiting or not, takes it
// from here, or reads it itself when there is no `member`.
void InflateAhead::keep(unsigned worker, std::size_t index, std::uint64_t cost,
                        std::optional<InflatedMember> member) {
  const std::lock_guard lock(mutex_);
  inflating_[worker] = kNone;
  passed_[worker] = index + 1;
  if (runWaits_) entryDone_.notify_one();
  if (member && index >= reached_) {
    try {
      held_.emplace(index, Held{std::move(*member), cost});
      return;
    } catch (const std::bad_alloc&) {
    }
  }
  heldBytes_ -= cost;
}

void InflateAhead::passedAll(unsigned worker) {
  const std::lock_guard lock(mutex_);
  passed_[worker] = kNone;
  if (runWaits_) entryDone_.notify_one();
}

}  // namespace unpacker
