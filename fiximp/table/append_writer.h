// The thread that writes an append's runs of added blocks behind it, so
// that the import fills the next run while the system takes this one
// (record_slots.h, writeAppendsBehind). Runs are written in the order they
// come, as the caller's own thread would write them (writeRun, then
// sendRunOnToDisk); once one has failed, those after it come back
// unwritten and nothing more is written until the failure has been taken
// (settle). While a run is out, the RunFile is the writer's alone.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "fiximp/table/run_file.h"

namespace fiximp {

// What a table handle was when a run of its blocks went to the writer,
// taken as the append whose write of that run failed at once would have
// left it (append_behind.cpp), to go back to should the write fail.
struct AppendCheckpoint {
  uint32_t recordCount = 0;
  uint16_t usedBlocks = 0, fileBlocks = 0, firstBlock = 0, lastBlock = 0, lastAddedBlock = 0;
  uint16_t currentBlock = 0;
  int32_t recordOffset = 0;
  uint32_t currentRecord = 0;
  uint8_t flags = 0;
  bool zeroBehindLast = false;
  uint16_t stagedFirst = 0;  // the run itself
  size_t stagedCount = 0;
  int blocksUnclocked = 0;
  std::vector<uint8_t> block;  // the block buffer
};

struct HandedRun {
  int64_t position = 0;
  std::vector<uint8_t> bytes;  // one of the writer's buffers
  size_t size = 0;             // the bytes of it to write
  AppendCheckpoint checkpoint;
};

struct FailedRun {
  int code;   // as writeRun answered
  int error;  // errno of the call that failed
  HandedRun run;
};

class AppendWriter {
 public:
  // Adds `buffers` buffers of `runBytes` (at least one) to the one its
  // owner stages the first run in, which must be as large. Throws std::bad_alloc, or
  // std::system_error when no thread can be started.
  AppendWriter(RunFile& file, size_t runBytes, int buffers);
  // Waits for the runs that are out, then ends the thread.
  ~AppendWriter();
  AppendWriter(const AppendWriter&) = delete;
  AppendWriter& operator=(const AppendWriter&) = delete;

  // Hands over a run; answers a free buffer for the next one, waiting
  // while every buffer is out.
  std::vector<uint8_t> hand(HandedRun run);

  // Whether a run has failed, found without waiting.
  bool hasFailed();

  // Waits until no run is out; the first run that failed, if one did,
  // which the writer then forgets.
  std::optional<FailedRun> settle();

  // A buffer back, such as the one a failed run takes the place of.
  void giveBack(std::vector<uint8_t> buffer);

 private:
  void writeRuns();
  void waitUntilIdle(std::unique_lock<std::mutex>& lock);

  RunFile& file_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<HandedRun> queue_;
  std::vector<std::vector<uint8_t>> free_;
  std::optional<FailedRun> failure_;
  bool writing_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace fiximp
