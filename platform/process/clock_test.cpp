/*
 * Checks that now() follows an installed test clock and returns to the host's time after nullptr,
 * where only ranges can be checked because the real time differs on each run.
 */
#include "platform/process/clock.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

LocalTime fixedTime() { return LocalTime{1991, 4, 30, 23, 59, 58, 99}; }

TEST(Clock, TestClockAndRealClock) {
  setClockForTesting(fixedTime);
  LocalTime t = now();
  EXPECT_EQ(t.year, 1991);
  EXPECT_EQ(t.hundredths, 99);
  setClockForTesting(nullptr);
  t = now();
  EXPECT_GE(t.year, 2020);
  EXPECT_TRUE(t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31);
  EXPECT_TRUE(t.hour < 24 && t.minute < 60 && t.second < 60);
  EXPECT_TRUE(t.hundredths >= 0 && t.hundredths < 100);
}

}  // namespace
}  // namespace platform
