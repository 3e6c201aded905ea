// The copies of a directory's files, made several at a time and finished
// one by one in the order they were asked for: each complete copy is
// handed on in that order, and a failure ends the installation with the
// message, and at the place, that copying one file after the other gives
// (see copyToScratch). Bytes move on worker threads (copy_workers.h); at
// most a few copies are open at once.
#pragma once

#include <deque>
#include <functional>
#include <string_view>

#include "install/services/copy_workers.h"
#include "install/services/scratch_copy.h"

namespace install {

class OrderedCopies {
 public:
  using Done = std::function<void(PendingCopy)>;
  explicit OrderedCopies(Done done);
  ~OrderedCopies();
  OrderedCopies(const OrderedCopies&) = delete;
  OrderedCopies& operator=(const OrderedCopies&) = delete;

  // As copyToScratch(target, source, whenMissing), the copy handed to
  // `done` once every copy asked for before it has been.
  void copy(std::string_view target, std::string_view source, const char* whenMissing);
  // Finishes every copy asked for so far (a step that must come after them
  // runs next).
  void finishAll();

 private:
  struct InFlight {
    OpenCopy open;
    ByteCopy bytes;
  };
  void finishOldest();
  void copyTheRestOneByOne();

  Done done_;
  std::deque<InFlight> inFlight_;  // before the workers, which use them: it goes last
  CopyWorkers workers_;
};

}  // namespace install
