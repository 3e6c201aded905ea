// Members inflated ahead of the run by a few worker threads, each with a
// reader of its own on the same archive file, each taking every n-th entry.
// The run still writes every member itself, one after the other in archive
// order, so that what it writes, reports and leaves behind after a failure
// is what one thread would: only the inflating is done beside it, where
// most of the time of a large archive goes.
//
// Memory stays bounded: only members that declare up to kLargestAhead bytes
// are inflated ahead (the run reads larger ones itself), and no more than
// kHeldBytes of them wait to be written, besides the one the run waits for.
// Members under kSmallestAhead bytes cost less to inflate than to hand
// over from one thread to another: the run reads them itself too.
#pragma once

#include <archive_entry.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/unpacker/inflated_member.h"

namespace unpacker {

inline constexpr std::uint64_t kSmallestAhead = 16u << 10;
inline constexpr std::uint64_t kLargestAhead = 8u << 20;
inline constexpr std::uint64_t kHeldBytes = 16u << 20;

// Whether workers inflate the entry: a file that declares a size from
// kSmallestAhead to kLargestAhead.
bool inflatesAhead(archive_entry* entry);

// The workers worth starting on this machine for members that declare
// `aheadBytes` in all: none for a few, or on one core.
unsigned inflateWorkersFor(std::uint64_t aheadBytes);

class InflateAhead {
 public:
  // Whether the run reads a member itself when its worker has not begun it
  // (the faster), or waits for the worker (tests, to be sure of the
  // workers' part).
  enum class Patience { ReadWhatIsNotBegun, WaitForWorkers };

  // Opens the archive at `archivePath` once for each of `workers` threads
  // (here, before the run enters its destination: the path is from the
  // working directory) and starts them. A worker that cannot open it or be
  // started leaves its entries to the run.
  InflateAhead(const std::string& archivePath, unsigned workers,
               Patience patience = Patience::ReadWhatIsNotBegun);
  ~InflateAhead() { stop(); }
  InflateAhead(const InflateAhead&) = delete;
  InflateAhead& operator=(const InflateAhead&) = delete;

  // The inflated entry `index` (from 0, in archive order) that the run
  // stands on, waited for while a worker inflates it; nullopt when no worker
  // has begun it, or none could (the run then reads it itself, and no
  // worker will). What
  // was inflated for the entries before it, which the run has passed, is
  // dropped.
  std::optional<InflatedMember> take(std::size_t index, archive_entry* entry);

  // A member taken and written: its buffer serves the next one, which
  // spares the system a fresh mapping of memory for every member.
  void giveBack(InflatedMember&& member);

  // Stops the workers and waits for them: the run needs nothing more.
  void stop();

 private:
  struct Held {
    InflatedMember member;
    std::uint64_t cost = 0;
  };
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

  void work(unsigned worker, int file);
  void inflateShare(unsigned worker, archive* reader);
  bool waitForRoom(unsigned worker, std::size_t index, std::uint64_t cost, std::vector<unsigned char>& buffer);
  std::vector<unsigned char> spareFor(std::uint64_t bytes);
  void keep(unsigned worker, std::size_t index, std::uint64_t cost, std::optional<InflatedMember> member);
  void passedAll(unsigned worker);
  void dropBefore(std::size_t index);
  void letWaitingWorkersOn();

  const bool patient_;
  std::mutex mutex_;
  std::condition_variable roomMade_;   // workers wait on it for room
  std::condition_variable entryDone_;  // the run waits on it for its entry
  std::atomic<bool> stop_{false};
  std::size_t reached_ = 0;           // the entry the run stands on, or the next when it reads that itself
  bool runWaits_ = false;
  std::uint64_t heldBytes_ = 0;       // what the members held and being inflated cost
  std::map<std::size_t, Held> held_;  // by entry index
  std::vector<std::size_t> waitsAt_;    // for each worker: the entry it waits for room for
  std::vector<std::size_t> inflating_;  // for each worker: the entry it inflates
  std::vector<std::size_t> passed_;     // for each worker: it is done with the entries below
  std::vector<std::vector<unsigned char>> spare_;  // buffers given back
  std::uint64_t spareBytes_ = 0;
  std::vector<std::thread> threads_;
};

}  // namespace unpacker
