// The table stamp from the clock.
#include "fiximp/table/table_stamp.h"

namespace fiximp {

uint8_t tableStampOf(const platform::LocalTime& time) {
  uint32_t product = static_cast<uint32_t>(time.minute) * static_cast<uint32_t>(time.second) *
                     static_cast<uint32_t>(time.hundredths);
  // Minute 10, second 20 and hundredths 30 give 6000, then 135; one factor of zero makes the stamp
  // 0, whatever the others.
  return static_cast<uint8_t>(product % 10000 % 255);
}

uint8_t currentTableStamp() { return tableStampOf(platform::now()); }

}  // namespace fiximp
