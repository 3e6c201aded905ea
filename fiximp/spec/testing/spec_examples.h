// Specifications for tests, built from their texts.
#pragma once

#include <string_view>

#include "fiximp/spec/import_spec.h"

namespace fiximp::testing {

inline FieldSpec fieldSpec(std::string_view name, std::string_view type, std::string_view start,
                           std::string_view length) {
  FieldSpec field;
  field.fieldName.assign(name);
  field.fieldType.assign(type);
  field.startPosition.assign(start);
  field.fieldLength.assign(length);
  return field;
}

// A specification with its table-level texts and no field specs.
inline ImportSpec tableSource(std::string_view table, std::string_view action, std::string_view source,
                              std::string_view recordLength) {
  ImportSpec spec;
  spec.tableName.assign(table);
  spec.action.assign(action);
  spec.sourceFileName.assign(source);
  spec.recordLength.assign(recordLength);
  return spec;
}

}  // namespace fiximp::testing
