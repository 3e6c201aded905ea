// Read access to an open table for tools.
#include "fiximp/table/table_reading.h"

#include "fiximp/table/data_block.h"
#include "fiximp/table/table_handle.h"

namespace fiximp {

const TableHeader* tableHeaderOf(const TableHandle* table) {
  return validHandle(table) ? &table->header : nullptr;
}

uint32_t currentRecordNumber(const TableHandle* table) {
  return validHandle(table) ? table->currentRecord : 0;
}

std::span<const uint8_t> fieldBytes(const TableHandle* table, int fieldNumber) {
  if (!validHandle(table) || table->currentRecord == 0 || table->currentBlock == 0) return {};
  if (fieldNumber < 1 || fieldNumber > static_cast<int>(table->fields.size())) return {};
  const FieldSlot& slot = table->fields[static_cast<size_t>(fieldNumber - 1)];
  size_t at = block_layout::headSize + static_cast<size_t>(table->recordOffset) + slot.offset;
  return std::span<const uint8_t>(table->block).subspan(at, slot.size);
}

}  // namespace fiximp
