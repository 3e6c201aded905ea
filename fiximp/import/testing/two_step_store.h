// The path the field plan replaces, for the tests and the fuzz target that
// hold the plan against it: each field converted with convertField, then
// stored with the table field's own store as putFieldText stores it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fiximp/import/convert_field.h"
#include "fiximp/import/field_plan.h"
#include "fiximp/table/record_slots.h"

namespace fiximp::testing {

// What storing one record left: its bytes and each refused field with the
// text its report shows.
struct StoredRecord {
  std::vector<uint8_t> bytes;
  std::vector<std::pair<size_t, std::string>> refused;
  bool operator==(const StoredRecord&) const = default;
};

inline StoredRecord storedTwoSteps(const char* record, const std::vector<ImportField>& fields,
                                   const std::vector<FieldSlot>& slots, size_t recordSize) {
  StoredRecord stored{std::vector<uint8_t>(recordSize, 0), {}};
  for (size_t i = 0; i < fields.size(); ++i) {
    const ConvertedField field = convertField(record, fields[i]);
    bool ok = field.text.has_value();
    if (ok && !field.text->empty()) {
      // A field beyond the table's last refuses every text that is not blank.
      ok = i < slots.size() &&
           slots[i].store(*field.text, stored.bytes.data() + slots[i].offset, slots[i].size);
    }
    if (!ok) stored.refused.emplace_back(i, std::string(field.shown));
  }
  return stored;
}

inline StoredRecord storedByPlan(const char* record, int recordLength,
                                 const std::vector<ImportField>& fields,
                                 const std::vector<FieldSlot>& slots, size_t recordSize) {
  class Collect final : public RefusedFields {
   public:
    explicit Collect(StoredRecord& stored) : stored_(stored) {}
    void refused(size_t field, std::string_view shown) override {
      stored_.refused.emplace_back(field, std::string(shown));
    }

   private:
    StoredRecord& stored_;
  };
  StoredRecord stored{std::vector<uint8_t>(recordSize, 0), {}};
  Collect collect(stored);
  FieldPlan(fields, slots, recordLength).storeRecord(record, stored.bytes.data(), collect);
  return stored;
}

}  // namespace fiximp::testing
