/*
 * Formats the header texts of a printout and keeps its page and line counts. startPrintout takes
 * the clock reading once, so all pages carry the same time. The caller then asks countLine before
 * each line, calls pageHeader when told to and sets lineCount itself, and finishes with
 * finishPrintout, even after a failed start.
 */
#include "fiximp/spec/printout.h"

#include <cstdio>

namespace fiximp {
namespace {

constexpr int kRoundUpAfterSecond = 30;

bool isClockReading(const platform::LocalTime& t) {
  return t.hour >= 0 && t.hour <= 24 && t.minute >= 0 && t.minute <= 60 && t.second >= 0 &&
         t.second <= 60 && t.hundredths >= 0 && t.hundredths <= 99;
}

}  // namespace

std::string printoutDate(const platform::LocalTime& time) {
  char text[40];
  // Two digits of the year, also from 2000 on (not "124" for 2024).
  std::snprintf(text, sizeof text, "%d/%02d/%02d", time.month, time.day, time.year % 100);
  return text;
}

std::string printoutTime(const platform::LocalTime& time) {
  if (!isClockReading(time)) return "";
  int hour = time.hour, minute = time.minute;
  // Exactly 30 seconds stays in its minute and hundredths are ignored. 23:59:45 carries to minute
  // 0 and hour 0, shown as 12:00 AM.
  if (time.second > kRoundUpAfterSecond) {
    minute = (minute + 1) % 60;
    if (minute == 0) hour = (hour + 1) % 24;
  }
  // Decided after rounding but before the hour is folded: 11:59:31 has become hour 12 by now,
  // hence PM.
  const bool afternoon = hour >= 12;
  if (hour > 12) hour -= 12;
  if (hour == 0) hour = 12;
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d %s", hour, minute, afternoon ? "PM" : "AM");
  return text;
}

bool startPrintout(Printout& printout, std::string_view title) {
  const platform::LocalTime time = platform::now();
  printout.title = title;
  printout.dateText = printoutDate(time);
  printout.timeText = printoutTime(time);
  printout.lineCount = kFirstLineCount;
  printout.pageNumber = 0;
  return printout.printer.open();
}

// A new printout starts at 57, so its first call gives 58, above 56, and page 1 opens without a
// special case.
bool countLine(Printout& printout) { return ++printout.lineCount > kLastLineOfPage; }

void pageHeader(Printout& printout) {
  if (printout.pageNumber != 0) printout.printer.write("\f");
  ++printout.pageNumber;
  printout.printer.printf("Spec File: %s     <%s @ %s>     PAGE%4.0d\n\n\n", printout.title.c_str(),
                          printout.dateText.c_str(), printout.timeText.c_str(), printout.pageNumber);
}

PrintoutResult finishPrintout(Printout& printout) {
  platform::PrinterStream& printer = printout.printer;
  // A stream that never opened gets no form feed, but its error text is still collected below.
  if (printer.isOpen()) printer.write("\f");
  PrintoutResult result;
  result.succeeded = printer.close();
  result.errorText = printer.errorText();
  result.fileName = printer.fileName();
  return result;
}

}  // namespace fiximp
