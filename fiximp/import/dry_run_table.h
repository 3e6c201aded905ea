// The table of a dry run (fiximp --check): it takes each record's values as
// the import's table would, through field slots of the table's types, so
// every text meets the table library's own checks, and it counts the
// records against the room the table has; it keeps nothing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "fiximp/table/record_slots.h"

namespace fiximp {

class DryRunTable {
 public:
  // One field per type word, as a table's header holds them; `room`: how
  // many records the table could take (appendRoom).
  DryRunTable(std::span<const uint16_t> typeWords, uint64_t room);

  // The slots of the table's fields, as tableFieldSlots gives them.
  std::span<const FieldSlot> slots() const { return slots_; }

  // As appendBlankRecordBytes: a blank record to fill through the slots,
  // the same one each time, or nullptr when the table would have no room.
  uint8_t* takeRecord();

 private:
  std::vector<FieldSlot> slots_;
  std::vector<uint8_t> record_;  // one record; what is stored in it is never read
  uint64_t room_;
};

}  // namespace fiximp
