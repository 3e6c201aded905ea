// The clock: the host's local time, or a test's stand-in.
#include "platform/process/clock.h"

#include <ctime>

namespace platform {
namespace {

LocalTime (*testClock)() = nullptr;

LocalTime systemClock() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  ::localtime_r(&now.tv_sec, &local);
  // tm counts years from 1900 and months from 0. A leap second can give 60, which is held to 59.
  // Ten million nanoseconds are one hundredth, so 999,999,999 gives 99 and never 100.
  return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                   local.tm_hour,        local.tm_min,     local.tm_sec > 59 ? 59 : local.tm_sec,
                   static_cast<int>(now.tv_nsec / 10'000'000)};
}

}  // namespace

LocalTime now() { return testClock ? testClock() : systemClock(); }

void setClockForTesting(LocalTime (*clock)()) { testClock = clock; }

}  // namespace platform
