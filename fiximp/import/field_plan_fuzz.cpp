// Fuzz target for the field plan: a layout of fields and table types, then a
// source record, both from the input. The plan must store the record as
// convertField and the table's stores do, byte for byte and refusal for
// refusal (testing/two_step_store.h), and read nothing outside the record.
//
// Input: one byte for the number of fields (1 to 8), two bytes a field
// (its type letter and length; the table field's type, or none), then the
// record's bytes, cut or padded with blanks to the fields' total length.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fiximp/import/field_table.h"
#include "fiximp/import/testing/two_step_store.h"
#include "fiximp/table/field_types.h"

namespace {

using namespace fiximp;

constexpr const char* kSpecTypes[] = {"A", "N", "$", "S", "D", "X"};
constexpr const char* kTableTypes[] = {"N", "$", "S", "D", "A1", "A8", "A20", ""};

struct Layout {
  std::vector<FieldSpec> specs;
  std::vector<uint16_t> tableWords;  // fewer than the fields once a field has none
  size_t recordLength = 0;
};

Layout layoutOf(const uint8_t*& data, size_t& size) {
  Layout layout;
  const size_t count = 1 + data[0] % 8;
  ++data, --size;
  bool tableEnded = false;
  for (size_t i = 0; i < count && size >= 2; ++i, data += 2, size -= 2) {
    FieldSpec spec;
    const int length = 1 + (data[0] >> 3) % 24 * 3;  // 1 to 70 columns
    spec.fieldName.assign("F");
    spec.fieldType.assign(kSpecTypes[data[0] % 6]);
    spec.startPosition.assign(std::to_string(layout.recordLength + 1).c_str());
    spec.fieldLength.assign(std::to_string(length).c_str());
    layout.recordLength += static_cast<size_t>(length);
    layout.specs.push_back(spec);
    const char* tableType = kTableTypes[data[1] % 8];
    tableEnded = tableEnded || *tableType == '\0';
    if (!tableEnded) layout.tableWords.push_back(*typeWordOfTypeText(tableType));
  }
  return layout;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const Layout layout = layoutOf(data, size);
  if (layout.specs.empty()) return 0;
  // The record in a buffer of its own length, so that a read past it shows
  // under the address sanitizer.
  std::vector<char> record(layout.recordLength, ' ');
  for (size_t i = 0; i < size && i < record.size(); ++i) record[i] = static_cast<char>(data[i]);
  const std::vector<ImportField> fields = buildFieldTable(layout.specs);
  const std::vector<FieldSlot> slots = fieldSlotsOf(layout.tableWords);
  size_t recordSize = 0;
  for (const FieldSlot& slot : slots) recordSize += slot.size;
  if (testing::storedByPlan(record.data(), static_cast<int>(record.size()), fields, slots,
                            recordSize) !=
      testing::storedTwoSteps(record.data(), fields, slots, recordSize))
    std::abort();
  return 0;
}
