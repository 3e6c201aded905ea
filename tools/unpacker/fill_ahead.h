// New small members written ahead of their turn: a few worker threads
// create, fill and stamp their unnamed files, while the run goes on reading
// the archive; the run names them one after the other in archive order
// (entry_writer.h), reports each failure at its turn, and stops there. A
// file not yet named is unnamed: after a failure, a kill or a full disk it
// vanishes with its descriptor, so what is left is what one thread leaves.
//
// The run hands over only members that change nothing but their own file
// (a new file in a directory that exists, under a name no member in flight
// holds in any case); before any other entry it names what is in flight.
// Memory and descriptors stay bounded: at most kInFlight members of up to
// kLargestFilledAhead bytes wait.
#pragma once

#include <time.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tools/unpacker/entry_writer.h"
#include "tools/unpacker/inflated_member.h"
#include "tools/unpacker/placement.h"

namespace unpacker {

inline constexpr std::uint64_t kLargestFilledAhead = 64u << 10;
inline constexpr std::size_t kInFlight = 64;

// The workers worth starting on this machine: none on one core, or where a
// test's file seam counts the calls of one thread.
unsigned fillWorkersForMachine();

class FillAhead {
 public:
  struct Member {
    Placement placement;
    std::string entryName;
    InflatedMember data;
    std::optional<timespec> modified;
    std::uint64_t declared = 0;
  };
  struct Filled {
    Placement placement;
    std::string entryName;
    FilledFile file;
  };

  // Workers start with the first member handed over.
  explicit FillAhead(unsigned workers) : workers_(workers) {}
  ~FillAhead();
  FillAhead(const FillAhead&) = delete;
  FillAhead& operator=(const FillAhead&) = delete;

  bool serves() const { return workers_ > 0; }
  bool inFlight() const { return !members_.empty(); }
  bool full() const { return members_.size() >= kInFlight; }
  // Whether a member in flight goes to `path`, in any case of letters.
  bool holds(const std::string& path) const;

  void handOver(Member member);
  // The oldest member in flight, waited for until filled.
  Filled takeOldest();

 private:
  struct Job {
    Member member;
    FilledFile file;
    bool done = false;
  };
  bool startWorkers();
  void giveBatch();
  static constexpr std::size_t kBatch = 16;
  std::vector<Job*> batch_;  // handed over, not yet given to the workers
  void work();

  unsigned workers_;
  std::mutex mutex_;
  std::condition_variable jobGiven_;
  std::condition_variable jobDone_;
  bool stop_ = false;
  std::deque<std::unique_ptr<Job>> members_;  // in archive order
  std::deque<Job*> toFill_;
  std::multiset<std::string> paths_;
  std::vector<std::thread> threads_;
};

}  // namespace unpacker
