// The table of a dry run (fiximp --check): it takes each record's values as
// the import's table would, checking every text against its field's type
// with the table library's own stores, and counts the records against the
// room the table has; it keeps nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "fiximp/table/field_encoding.h"

namespace fiximp {

class DryRunTable {
 public:
  // One field per type word, as a table's header holds them; `room`: how
  // many records the table could take (appendRoom).
  DryRunTable(std::span<const uint16_t> typeWords, uint64_t room);

  // As appendBlankRecord: false when the table would have no room for it.
  bool takeRecord() {
    if (room_ == 0) return false;
    --room_;
    return true;
  }

  // As putFieldText answers: false for a field the table does not have or a
  // text its type refuses. fieldNumber counts from 1.
  bool put(int fieldNumber, std::string_view text);

 private:
  struct Field {
    FieldStore store;
    int size;
  };
  std::vector<Field> fields_;
  std::vector<uint8_t> record_;  // room for the largest field; its bytes mean nothing
  uint64_t room_;
};

}  // namespace fiximp
