// Day numbers of the Gregorian calendar, extended backwards, in which
// 1 January of year 1 is day 1. A date field stores one.
#pragma once

#include <cstdint>

namespace fiximp {

// The day number of month/day/year (month 1 to 12). The day is not
// compared with the month's length: 2/30/1990 is the day number of 3/2/1990.
int64_t dayNumberOf(int month, int day, int64_t year);

struct CalendarDate {
  int month;
  int day;
  int64_t year;
};

// The date of any day number (days before day 1 fall in year 0 and before).
CalendarDate dateOfDayNumber(int64_t dayNumber);

// ---- Defined here for the date encoding, which runs once for every date
// stored; years outside 1 to 100000 are counted in day_number.cpp.
namespace day_number_internal {
inline constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
int64_t dayNumberOfAnyYear(int month, int day, int64_t year);
}  // namespace day_number_internal

inline int64_t dayNumberOf(int month, int day, int64_t year) {
  if (year < 1 || year > 100000) return day_number_internal::dayNumberOfAnyYear(month, day, year);
  // The years dates hold: unsigned arithmetic, whose divisions are quicker.
  const int64_t days = day + day_number_internal::kDaysBeforeMonth[month - 1];
  auto y = static_cast<uint32_t>(year);
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  --y;
  return days + 365 * y + y / 4 - y / 100 + y / 400 + (month > 2 && leap);
}

}  // namespace fiximp
