// The paging of a printout: every page opens with a header naming the
// printout's title, the date and time it began and the page number; pages
// after the first are preceded by a form feed. The specification listing
// and the help printout share it.
#pragma once

#include <string>
#include <string_view>

#include "platform/files/printer.h"
#include "platform/process/clock.h"

namespace fiximp {

// Lines counted on a page before its first line, so that the first line
// of a printout opens page 1, and the last line count a page holds.
inline constexpr int kFirstLineCount = 57;
inline constexpr int kLastLineOfPage = 56;
inline constexpr int kPageHeaderLines = 3;  // the header line and two empty ones

// One printout's state, set up anew by startPrintout.
struct Printout {
  platform::PrinterStream printer;
  std::string title;     // the spec file name, or the printout's own title
  std::string dateText;  // e.g. "3/05/90"
  std::string timeText;  // e.g. "1:00 PM"
  int lineCount = kFirstLineCount;
  int pageNumber = 0;
};

// How a printout ended, for the caller's message line.
struct PrintoutResult {
  bool succeeded = false;
  std::string errorText;  // why it failed
  std::string fileName;   // the file it went to; empty when a command took it
};

// Takes the date and time from the clock, resets the paging and opens the
// printer stream. False when the printer cannot be opened; nothing can be
// printed then and finishPrintout says why.
bool startPrintout(Printout& printout, std::string_view title);

// Adds one to the line count for the line about to be printed; true when
// it no longer fits, so that the caller starts a new page (pageHeader, and
// what it repeats beneath) and sets lineCount to the lines those took.
bool countLine(Printout& printout);

// Writes a form feed unless this is the first page, then the page header.
void pageHeader(Printout& printout);

// Writes the closing form feed and closes the printer stream.
PrintoutResult finishPrintout(Printout& printout);

// The header's texts for a clock reading: the date as month/day/year-1900
// ("3/05/90") and the time on the 12-hour clock, rounded to the nearest
// minute ("1:00 PM"). The time is empty for a reading out of range.
std::string printoutDate(const platform::LocalTime& time);
std::string printoutTime(const platform::LocalTime& time);

}  // namespace fiximp
