// The import's fields as the loop stores them, planned once before the
// first record: for each field of the field table, its columns, the slot
// of the table field it goes into (field i of the specification into
// table field i + 1), and the step that converts and stores it, picked for
// the pair of the field's type and the table field's type.
//
// For the pairs an import meets (a table made from the specification, or
// one of the same types) the step checks and encodes the text in one pass:
// the scan that checks a number or a date gives the value it stores. Every
// other pair, and every text of an uncommon shape, takes convertField and
// then the table field's own store, as putFieldText would. Either way a
// field ends as that two-step path ends it: the same bytes, or the same
// refusal with the same text to report.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "fiximp/import/field_scan.h"
#include "fiximp/import/field_table.h"
#include "fiximp/table/record_slots.h"

namespace fiximp {

// How a field is converted and stored: in one pass for the pairs of types
// an import meets, or by the two steps of convertField and the table
// field's own store.
enum class FieldStep : uint8_t {
  TextIntoAlpha,
  NumberIntoNumber,  // into N or $
  NumberIntoShort,
  DateIntoDate,
  ConvertThenStore,
};

struct PlannedField {
  int start = 0;     // first column, counted from 0
  int length = 0;    // columns taken
  char kind = 'A';   // ImportField::kind: the conversion's type letter
  FieldStep step = FieldStep::ConvertThenStore;
  field_scan::Window16 window;  // where its columns are read from, if it has one
  FieldSlot slot{};  // where the value goes; kind Other beyond the table's last field
};

// Told of every field of a record that could not be stored, in field
// order, with the text a data exception report shows of it
// (ConvertedField::shown), which stays valid until the next field is
// stored.
class RefusedFields {
 public:
  virtual void refused(size_t field, std::string_view shown) = 0;

 protected:
  ~RefusedFields() = default;
};

class FieldPlan {
 public:
  // `fields`: the import's field table, for records of `recordLength`
  // columns (every field within them); `slots`: the table's field slots
  // (tableFieldSlots), which may be fewer than the fields: a field beyond
  // the last one refuses every text that is not blank.
  FieldPlan(const std::vector<ImportField>& fields, std::span<const FieldSlot> slots,
            int recordLength);

  // Converts every field of `record` (the import's current record) and
  // stores it into `recordBytes`, a blank record of the table
  // (appendBlankRecordBytes); a field that is blank in the source stays
  // blank, and so does one that cannot be stored, which is told to
  // `refused`.
  void storeRecord(const char* record, uint8_t* recordBytes, RefusedFields& refused) const;

 private:
  std::vector<PlannedField> fields_;
};

}  // namespace fiximp
