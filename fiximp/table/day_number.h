// Day numbers of the Gregorian calendar, extended backwards, in which
// 1 January of year 1 is day 1. A date field stores one.
#pragma once

#include <cstdint>

namespace fiximp {

// The day number of month/day/year. The day is not compared with the
// month's length: 2/30/1990 is the day number of 3/2/1990.
int64_t dayNumberOf(int month, int day, int64_t year);

struct CalendarDate {
  int month;
  int day;
  int64_t year;
};

// The date of any day number (days before day 1 fall in year 0 and before).
CalendarDate dateOfDayNumber(int64_t dayNumber);

}  // namespace fiximp
