// The table stamp a new table's header carries at 0x2D and 0x2E: a value of
// 0 to 254 from the time of day, which the installer reads back.
#pragma once

#include <cstdint>

#include "platform/process/clock.h"

namespace fiximp {

// ((minutes * seconds * hundredths) mod 10000) mod 255.
uint8_t tableStampOf(const platform::LocalTime& time);

// The stamp of the clock now.
uint8_t currentTableStamp();

}  // namespace fiximp
