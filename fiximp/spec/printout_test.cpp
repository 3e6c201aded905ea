/*
 * Checks the time and date texts against fixed readings, then runs a whole printout on a sandbox
 * printer and compares the bytes that arrive. The sandbox supplies the clock reading, so the
 * header text is predictable.
 */
#include "fiximp/spec/printout.h"

#include <gtest/gtest.h>

#include "fiximp/spec/testing/printer_sandbox.h"

namespace fiximp {
namespace {

// The date is fixed at 5 March 1990; printoutTime does not read it, and the paging test expects it
// as 3/05/90.
platform::LocalTime at(int hour, int minute, int second, int hundredths = 0) {
  return platform::LocalTime{1990, 3, 5, hour, minute, second, hundredths};
}

// Rounded to the nearest minute (seconds above 30 round up), then on the
// 12-hour clock.
TEST(PrintoutTime, TwelveHourClockRoundedToTheMinute) {
  // The rows cover both sides of the rounding limit (30 and 31 seconds), carries into noon and
  // midnight, and hundredths that must not round. The last five each put one field out of range
  // and expect an empty text.
  const struct {
    platform::LocalTime time;
    const char* text;
  } cases[] = {
      {at(0, 10, 5), "12:10 AM"},  {at(12, 59, 31), "1:00 PM"},  {at(23, 59, 45), "12:00 AM"},
      {at(14, 30, 31), "2:31 PM"}, {at(9, 5, 10), "9:05 AM"},    {at(12, 0, 30), "12:00 PM"},
      {at(11, 59, 31), "12:00 PM"}, {at(13, 0, 0, 99), "1:00 PM"}, {at(0, 0, 0), "12:00 AM"},
      {at(25, 0, 0), ""},          {at(-1, 0, 0), ""},           {at(10, 61, 0), ""},
      {at(10, 0, 61), ""},         {at(10, 0, 0, 100), ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(printoutTime(c.time), c.text)
        << c.time.hour << ':' << c.time.minute << ':' << c.time.second << '.' << c.time.hundredths;
}

TEST(PrintoutDate, MonthDayAndTwoDigitsOfTheYear) {
  EXPECT_EQ(printoutDate(platform::LocalTime{1990, 3, 5, 0, 0, 0, 0}), "3/05/90");
  EXPECT_EQ(printoutDate(platform::LocalTime{1999, 12, 31, 0, 0, 0, 0}), "12/31/99");
  // 2000 % 100 is 0, which must still print as two digits.
  EXPECT_EQ(printoutDate(platform::LocalTime{2000, 7, 4, 0, 0, 0, 0}), "7/04/00");
  EXPECT_EQ(printoutDate(platform::LocalTime{2024, 1, 2, 0, 0, 0, 0}), "1/02/24");
}

// The paging as the help printout uses it: headers only, each later page
// after a form feed, and the closing form feed.
TEST(Printout, PageHeadersAndClosingFormFeed) {
  // Has to exist before startPrintout, which reads the clock and opens the printer.
  testing::PrinterSandbox sandbox(at(14, 30, 31));
  Printout printout;
  ASSERT_TRUE(startPrintout(printout, "Help Screens")) << printout.printer.errorText();
  EXPECT_EQ(printout.lineCount, kFirstLineCount);
  EXPECT_TRUE(countLine(printout));
  pageHeader(printout);
  printout.lineCount = kPageHeaderLines;
  for (int line = kPageHeaderLines + 1; line <= kLastLineOfPage; ++line) EXPECT_FALSE(countLine(printout));
  EXPECT_TRUE(countLine(printout));
  pageHeader(printout);
  const PrintoutResult result = finishPrintout(printout);
  EXPECT_TRUE(result.succeeded) << result.errorText;
  EXPECT_EQ(result.fileName, sandbox.printerPath());
  // Line feeds arrive as CR LF. The counted lines leave no trace, since countLine only counts and
  // prints nothing.
  EXPECT_EQ(sandbox.printed(),
            "Spec File: Help Screens     <3/05/90 @ 2:31 PM>     PAGE   1\r\n\r\n\r\n"
            "\fSpec File: Help Screens     <3/05/90 @ 2:31 PM>     PAGE   2\r\n\r\n\r\n"
            "\f");
}

}  // namespace
}  // namespace fiximp
