#include "install/services/ordered_copies.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "platform/files/dos_file.h"

namespace install {
namespace {

// Copying in the page cache is the processor's work and spreads over a
// few threads; more gain little against the disk's own pace.
unsigned workerCount() { return std::min(4U, std::max(1U, std::thread::hardware_concurrency() / 2)); }

// Copies open at once, two descriptors each: enough that no worker waits.
constexpr std::size_t kMostInFlight = 16;

}  // namespace

OrderedCopies::OrderedCopies(Done done) : done_(std::move(done)), workers_(workerCount()) {}

// Reached when the installation ends on the way (its fatal exit has
// removed the scratch files): the workers stop before the files they
// write into are closed.
OrderedCopies::~OrderedCopies() {
  workers_.stop();
  for (InFlight& left : inFlight_) {
    if (left.open.from >= 0) platform::closeFile(left.open.from);
    if (left.open.copy.fd >= 0) platform::closeFile(left.open.copy.fd);
  }
}

void OrderedCopies::copy(std::string_view target, std::string_view source, const char* whenMissing) {
  if (!workers_.running()) return done_(copyToScratch(target, source, whenMissing));
  if (inFlight_.size() == kMostInFlight) finishOldest();
  std::optional<OpenCopy> open = openCopy(target, source);
  if (!open) {
    // The failure is named by the one-by-one copy, after every earlier one.
    finishAll();
    return done_(copyToScratch(target, source, whenMissing));
  }
  InFlight& added = inFlight_.emplace_back(InFlight{std::move(*open), {}});
  added.bytes.from = added.open.from;
  added.bytes.to = added.open.copy.fd;
  workers_.start(added.bytes);
}

void OrderedCopies::finishAll() {
  while (!inFlight_.empty()) finishOldest();
}

void OrderedCopies::finishOldest() {
  InFlight& oldest = inFlight_.front();
  workers_.waitFor(oldest.bytes);
  if (!oldest.bytes.copied) return copyTheRestOneByOne();
  PendingCopy complete = finishOpenCopy(oldest.open);
  inFlight_.pop_front();
  done_(std::move(complete));
}

// A copy failed on a worker (a full disk, a read error): from there on the
// files are copied here one after the other, from scratch files made anew,
// the later copies' scratch files removed first, so that the disk is as
// copying one by one leaves it, and so is the failure and its message.
void OrderedCopies::copyTheRestOneByOne() {
  workers_.stop();
  for (InFlight& later : inFlight_) discardCopy(later.open.copy);
  while (!inFlight_.empty()) {
    PendingCopy complete = copyAgainHere(inFlight_.front().open);
    inFlight_.pop_front();
    done_(std::move(complete));
  }
}

}  // namespace install
