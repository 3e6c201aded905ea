#include "fiximp/import/dry_run_table.h"

#include <algorithm>

#include "fiximp/table/field_types.h"

namespace fiximp {

DryRunTable::DryRunTable(std::span<const uint16_t> typeWords, uint64_t room) : room_(room) {
  int largest = 0;
  for (uint16_t word : typeWords) {
    fields_.push_back(Field{fieldStoreOf(kindOfTypeWord(word)), fieldSizeOf(word)});
    largest = std::max(largest, fieldSizeOf(word));
  }
  record_.assign(static_cast<size_t>(largest), 0);
}

bool DryRunTable::put(int fieldNumber, std::string_view text) {
  if (fieldNumber < 1 || fieldNumber > static_cast<int>(fields_.size())) return false;
  const Field& field = fields_[static_cast<size_t>(fieldNumber - 1)];
  return field.store(text, record_.data(), field.size);
}

}  // namespace fiximp
