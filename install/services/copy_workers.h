// Threads beside the installer's main one that move the bytes of open
// copies inside the system and start writing them to the disk, so that
// several files are copied at once and the disk writes the first ones
// while later ones are copied. They never open, close or name a file and
// never end the installation: a copy that failed is handed back as such,
// and the main thread does it again itself, with its messages. Every
// worker blocks every signal (startWorkerThread).
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace install {

// The bytes of one open source to move onto one open scratch file.
struct ByteCopy {
  int from = -1;
  int to = -1;
  bool done = false;    // set by the worker that took it (or by stop)
  bool copied = false;  // all the bytes are there and their writeback started
};

class CopyWorkers {
 public:
  // Up to `threads` workers: fewer when the system has no more threads to
  // give, none when the seam in force serves one thread (a test's).
  explicit CopyWorkers(unsigned threads);
  ~CopyWorkers();
  CopyWorkers(const CopyWorkers&) = delete;
  CopyWorkers& operator=(const CopyWorkers&) = delete;

  // Whether any worker runs; without one, nothing may be handed over.
  bool running() const { return !threads_.empty(); }
  // Hands a copy over; it must stay where it is until waitFor returns.
  void start(ByteCopy& copy);
  void waitFor(const ByteCopy& copy);
  // Drops the copies no worker has taken (done, not copied) and waits for
  // the rest; the workers end.
  void stop();

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable handedOver_;
  std::condition_variable finished_;
  std::deque<ByteCopy*> waiting_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// Stops the workers of the copy under way, if any: the fatal exit calls it
// before it removes the scratch files they write into.
void stopCopyWorkers();

}  // namespace install
