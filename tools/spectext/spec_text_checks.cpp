#include "tools/spectext/spec_text_checks.h"

#include "fiximp/spec/spec_checks.h"

namespace spectext {

std::optional<SpecTextError> checkSpecText(const ParsedSpecText& parsed) {
  const fiximp::ImportSpec& spec = parsed.spec;
  fiximp::CheckMemory memory;
  const fiximp::CheckResult table = fiximp::checkTableSource(spec, memory);
  if (!table.passed())
    return SpecTextError{parsed.lines.tableSource[static_cast<size_t>(table.field)], table.message};
  if (spec.fieldSpecs.empty()) return SpecTextError{0, "no Field line: a specification needs one"};
  const std::span<const fiximp::FieldSpec> fieldSpecs = spec.fieldSpecs;
  for (size_t i = 0; i < fieldSpecs.size(); ++i) {
    // Against the field specs before it only, so that a name given twice is
    // refused where it comes the second time, as the editor refuses it.
    const fiximp::CheckResult field = fiximp::checkFieldSpec(fieldSpecs.first(i + 1), i, memory);
    if (!field.passed()) return SpecTextError{parsed.lines.fieldSpecs[i], field.message};
  }
  return std::nullopt;
}

}  // namespace spectext
