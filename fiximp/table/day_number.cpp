// Day numbers by whole 400-year eras of 146097 days, counted from 1 March so
// that the leap day ends a year (the civil-calendar algorithm of
// H. Hinnant, shifted so that 1/1/1 is day 1).
#include "fiximp/table/day_number.h"

namespace fiximp {
namespace {

constexpr int64_t kDaysPerEra = 146097;
constexpr int64_t kDayOfMarchFirstYear0 = -305;  // day number of 3/1/0

int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int64_t leapDaysBefore(int64_t year) {  // leap days in years 1 .. year-1
  int64_t y = year - 1;
  return floorDiv(y, 4) - floorDiv(y, 100) + floorDiv(y, 400);
}

bool isLeap(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

int64_t dayNumberOf(int month, int day, int64_t year) {
  static constexpr int kDaysBeforeMonth[12] = {0,   31,  59,  90,  120, 151,
                                               181, 212, 243, 273, 304, 334};
  int64_t days = day + kDaysBeforeMonth[month - 1];
  if (year >= 1 && year <= 100000) {  // the dates fields hold: unsigned arithmetic is quicker
    auto y = static_cast<uint32_t>(year);
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    --y;
    return days + 365 * y + y / 4 - y / 100 + y / 400 + (month > 2 && leap);
  }
  days += 365 * (year - 1) + leapDaysBefore(year);
  if (month > 2 && isLeap(year)) ++days;
  return days;
}

CalendarDate dateOfDayNumber(int64_t dayNumber) {
  int64_t z = dayNumber - kDayOfMarchFirstYear0;  // days since 3/1/0
  int64_t era = floorDiv(z, kDaysPerEra);
  int64_t dayOfEra = z - era * kDaysPerEra;  // 0 .. 146096
  int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);  // from 3/1
  int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;  // 0 .. 11
  int day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  int month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return CalendarDate{month, day, year};
}

}  // namespace fiximp
