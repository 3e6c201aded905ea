// The import's progress, for a person watching it. In the full screen it is
// the line "N records processed" at the start of the bottom row, before
// every tenth record. In a batch run it goes to standard error, and only
// when that is a terminal: the records read and the share of the source,
// refreshed a few times a second on one line that is erased before
// anything else is written and at the end. Standard output, the report a
// script reads, never holds it.
#pragma once

#include <chrono>
#include <string>

namespace fiximp {

// The batch line's text: "1200 records read (40% of the source)", or the
// records alone for a source of unknown size (sourceSize < 1).
std::string progressText(long records, long long bytesRead, long long sourceSize);

class ImportProgress {
 public:
  // batch: a batch run (standard error, if a terminal); else the screen.
  explicit ImportProgress(bool batch);

  // Whether anyone sees it: the loop of a batch run that nobody watches
  // need not call beforeRecord at all.
  bool watched() const { return where_ != Where::Nowhere; }

  // Before the record numbered recordsImported + 1 is worked on, when
  // recordsImported is a multiple of kEvery: whether the count is to be
  // shown now (on the screen always, on the terminal once its time has
  // come), and then showing it.
  static constexpr long kEvery = 10;
  bool due();
  void show(long recordsImported);

  // Takes the batch line off the terminal: when the loop ends, and before
  // anything else is written (it comes back at the next refresh).
  static void erase();

 private:
  enum class Where { Nowhere, Screen, Terminal };

  Where where_;
  std::chrono::steady_clock::time_point nextRefresh_;
};

}  // namespace fiximp
