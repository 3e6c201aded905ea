// The clock: local date and time of day with hundredths of a second.
#pragma once

namespace platform {

struct LocalTime {
  int year, month, day;                    // month 1-12, day 1-31
  int hour, minute, second, hundredths;    // hundredths 0-99
};

// Local time now. Tests set it through libfaketime or setClockForTesting.
LocalTime now();

// Replaces the clock for tests; nullptr restores the real one.
void setClockForTesting(LocalTime (*clock)());

}  // namespace platform
