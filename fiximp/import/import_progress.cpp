/*
 * Draws the running record count on the screen's bottom row or on one rewritten line of standard
 * error. The caller asks due() first and calls show() only on a yes. The length of the terminal
 * line is kept for the whole file, not per object, so that the static erase() can blank it.
 */
#include "fiximp/import/import_progress.h"

#include <cstdio>

#include "fiximp/import/source_reader.h"
#include "fiximp/screen/screen.h"
#include "platform/terminal/console_stream.h"

namespace fiximp {
namespace {

constexpr std::chrono::milliseconds kRefreshEvery{250};

// The length of the batch line now on the terminal; 0 when none is.
size_t shownLength = 0;

}  // namespace

std::string progressText(long records, long long bytesRead, long long sourceSize) {
  char text[80];
  if (sourceSize > 0 && bytesRead >= 0) {
    // Capped at 100 when more bytes are read than the size says; 4000 of 10000 gives 40.
    const long long percent = bytesRead >= sourceSize ? 100 : bytesRead * 100 / sourceSize;
    std::snprintf(text, sizeof text, "%ld records read (%lld%% of the source)", records, percent);
  } else {
    std::snprintf(text, sizeof text, "%ld records read", records);
  }
  return text;
}

// The first terminal refresh waits 250 ms, so a shorter import never draws the line.
ImportProgress::ImportProgress(bool batch)
    : where_(!batch ? Where::Screen
                    : platform::isTerminal(stderr) ? Where::Terminal : Where::Nowhere),
      nextRefresh_(std::chrono::steady_clock::now() + kRefreshEvery) {}

namespace {

void showOnScreen(long recordsImported) {
  char text[40];
  std::snprintf(text, sizeof text, "%ld records processed", recordsImported);
  setCursor(kBottomRow, 0);
  consoleWrite(text);
}

void showOnTerminal(long recordsImported) {
  const std::string text = progressText(recordsImported, sourceBytesRead(), sourceSize());
  // Blanks over what a longer line before left.
  const size_t blanks = shownLength > text.size() ? shownLength - text.size() : 0;
  std::fprintf(stderr, "\r%s%*s", text.c_str(), static_cast<int>(blanks), "");
  std::fflush(stderr);
  // Counts the blanks too: 35 characters after 38 add 3 blanks and keep 38.
  shownLength = text.size() + blanks;
}

}  // namespace

// On a terminal a yes uses up the refresh, so asking twice in a row gives a no.
bool ImportProgress::due() {
  if (where_ != Where::Terminal) return where_ == Where::Screen;
  const auto now = std::chrono::steady_clock::now();
  if (now < nextRefresh_) return false;
  nextRefresh_ = now + kRefreshEvery;
  return true;
}

void ImportProgress::show(long recordsImported) {
  if (where_ == Where::Screen)
    showOnScreen(recordsImported);
  else if (where_ == Where::Terminal)
    showOnTerminal(recordsImported);
}

void ImportProgress::erase() {
  // With no line drawn, standard error gets not even a carriage return.
  if (shownLength == 0) return;
  std::fprintf(stderr, "\r%*s\r", static_cast<int>(shownLength), "");
  std::fflush(stderr);
  shownLength = 0;
}

}  // namespace fiximp
