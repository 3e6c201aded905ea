// The blocks of a regular source file read by a thread of their own, a
// few ahead of the one the import works through, so that the system's
// copy of the file's bytes is not part of each record's time. Blocks come
// in file order, each as one read of the buffer size would have given it
// (its bytes, or the end of the file, or the failed read and its errno);
// a break, once set, ends the reading as the source reader's own read
// would have been skipped. The thread blocks every signal.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace fiximp {

struct SourceBlock {
  const unsigned char* bytes = nullptr;
  long count = 0;  // as the read answered: bytes read, 0 at the end, -1 when it failed
  int error = 0;   // errno of a read that failed
};

class SourceReadAhead {
 public:
  // Starts reading `file` from where it stands. Throws std::bad_alloc, or
  // std::system_error when no thread can be started.
  explicit SourceReadAhead(int file);
  // Ends the thread after the read it is in, if any.
  ~SourceReadAhead();
  SourceReadAhead(const SourceReadAhead&) = delete;
  SourceReadAhead& operator=(const SourceReadAhead&) = delete;

  // The next block, waiting until it is read. Its bytes stay valid until
  // the next call. After a block of count 0 or -1 nothing more is read,
  // and every later call answers count 0.
  SourceBlock next();

 private:
  void readBlocks();
  uint64_t room() const;
  unsigned char* slotOf(uint64_t block);

  int file_;
  std::vector<unsigned char> slots_;  // kSlots blocks of the buffer size
  std::vector<SourceBlock> blocks_;   // what each slot's read gave
  std::mutex mutex_;
  std::condition_variable blockRead_, roomMade_;
  uint64_t read_ = 0;   // blocks read so far
  uint64_t taken_ = 0;  // blocks handed to the caller
  bool finished_ = false;  // the end, a failed read or a break was met
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace fiximp
