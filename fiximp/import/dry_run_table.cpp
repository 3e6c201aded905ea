/*
 * Hands out one scratch record again and again, counting down the room left.
 */
#include "fiximp/import/dry_run_table.h"

#include <algorithm>

namespace fiximp {

DryRunTable::DryRunTable(std::span<const uint16_t> typeWords, uint64_t room)
    : slots_(fieldSlotsOf(typeWords)), room_(room) {
  size_t size = 0;
  for (const FieldSlot& slot : slots_) size += slot.size;
  record_.assign(size, 0);
}

uint8_t* DryRunTable::takeRecord() {
  if (room_ == 0) return nullptr;
  --room_;
  // Without this, a field left blank would keep the previous record's bytes.
  std::fill(record_.begin(), record_.end(), uint8_t{0});
  return record_.data();
}

}  // namespace fiximp
