#include "fiximp/import/field_plan.h"

#include <cstring>

#include "fiximp/import/convert_field.h"
#include "fiximp/import/field_scan.h"
#include "fiximp/table/field_encoding.h"
#include "fiximp/table/field_text.h"

namespace fiximp {
namespace {

using field_scan::NumberScan;
using field_scan::TrimmedField;

bool refuse(std::string_view& shown, std::string_view text) {
  shown = text;
  return false;
}

uint8_t* slotBytes(const PlannedField& field, uint8_t* recordBytes) {
  return recordBytes + field.slot.offset;
}

// Any pair of types, and the uncommon texts of the others: the conversion,
// then the table field's store, as putFieldText stores. Kept out of line
// (and given its own copy of the field), so that the one-pass steps stay
// small where they are taken in.
[[gnu::noinline]] bool convertThenStore(const char* columns, const PlannedField field,
                                        uint8_t* recordBytes, std::string_view& shown) {
  const ConvertedField converted = convertColumns(columns, field.length, field.kind);
  if (!converted.text) return refuse(shown, converted.shown);
  if (converted.text->empty()) return true;
  if (!field.slot.store(*converted.text, slotBytes(field, recordBytes), field.slot.size))
    return refuse(shown, converted.shown);
  return true;
}

// `count` bytes from `from` to `to`. Most texts are short: those of 4 to 16
// bytes are copied as two pieces that meet or overlap, without a call.
void copyText(uint8_t* to, const char* from, size_t count) {
  if (count >= 8 && count <= 16) {
    std::memcpy(to, from, 8);
    std::memcpy(to + count - 8, from + count - 8, 8);
  } else if (count >= 4 && count < 8) {
    std::memcpy(to, from, 4);
    std::memcpy(to + count - 4, from + count - 4, 4);
  } else {
    std::memcpy(to, from, count);
  }
}

// A text field into an An field: the text as it stands, if it fits. The
// record is blank, so the bytes behind the text are already zero.
bool textIntoAlpha(const TrimmedField& columns, const PlannedField& field, uint8_t* recordBytes,
                   std::string_view& shown) {
  const std::string_view text = columns.text();
  if (text.size() > field.slot.size) return refuse(shown, columns.cut());
  copyText(slotBytes(field, recordBytes), text.data(), text.size());
  return true;
}

// The number text without its leading "$" or "+", which is also what a
// report shows of it; `text` is not empty.
std::string_view cleanedNumber(std::string_view text) {
  const size_t skip = text[0] == '$' || text[0] == '+' ? 1 : 0;
  return {text.data() + skip, text.size() - skip};
}

// Few enough characters behind the sign for the scan's mantissa to be exact.
bool exactDigits(std::string_view cleaned, const NumberScan& scan) {
  return cleaned.size() - (scan.negative ? 1 : 0) <= field_scan::kExactDigitChars;
}

// A number into an N or $ field: the nearest double, when the scan's
// mantissa is one that the readers of field_text.h divide exactly.
bool numberIntoNumber(const TrimmedField& columns, const PlannedField& field, uint8_t* recordBytes,
                      std::string_view& shown) {
  const std::string_view text = columns.text();
  if (text.empty()) return true;
  const std::string_view cleaned = cleanedNumber(text);
  const NumberScan scan = field_scan::scanNumber(cleaned, columns.begin);
  if (!scan.plain) return convertThenStore(columns.begin, field, recordBytes, shown);
  if (scan.digits == 0) return refuse(shown, cleaned);  // "-", "." and "-." read as no number
  if (!exactDigits(cleaned, scan) || scan.mantissa > kExactMantissa)
    return convertThenStore(columns.begin, field, recordBytes, shown);
  const double value = exactDecimalValue(scan.mantissa, scan.decimals);
  encodeNumberValue(scan.negative ? -value : value, slotBytes(field, recordBytes));
  return true;
}

// A number into an S field: digits alone, up to 32767 either side of 0.
bool numberIntoShort(const TrimmedField& columns, const PlannedField& field, uint8_t* recordBytes,
                     std::string_view& shown) {
  constexpr uint64_t kLargestShort = 32767;
  const std::string_view text = columns.text();
  if (text.empty()) return true;
  const std::string_view cleaned = cleanedNumber(text);
  const NumberScan scan = field_scan::scanNumber(cleaned, columns.begin);
  if (!scan.plain) return convertThenStore(columns.begin, field, recordBytes, shown);
  if (scan.digits == 0 || scan.point) return refuse(shown, cleaned);
  if (!exactDigits(cleaned, scan)) return convertThenStore(columns.begin, field, recordBytes, shown);
  if (scan.mantissa > kLargestShort) return refuse(shown, cleaned);
  const auto value = static_cast<int16_t>(scan.mantissa);
  encodeShortValue(scan.negative ? static_cast<int16_t>(-value) : value, slotBytes(field, recordBytes));
  return true;
}

// A date into a D field. A plain date is stored as it stands, or refused
// for its day or year; any other shape is rewritten by the conversion.
bool dateIntoDate(const TrimmedField& columns, const PlannedField& field, uint8_t* recordBytes,
                  std::string_view& shown) {
  const std::string_view text = columns.text();
  if (text.empty()) return true;
  const field_scan::PlainDate plain = field_scan::plainMonthFirstDate(text);
  if (!plain.plain) return convertThenStore(columns.begin, field, recordBytes, shown);
  const std::optional<DateValue> date = dateValueOfNumbers(plain.month, plain.day, plain.yearDigits);
  if (!date) return refuse(shown, text);
  encodeDateValue(*date, slotBytes(field, recordBytes));
  return true;
}

bool storeField(const TrimmedField& columns, const PlannedField& field, uint8_t* recordBytes,
                std::string_view& shown) {
  switch (field.step) {
    case FieldStep::TextIntoAlpha: return textIntoAlpha(columns, field, recordBytes, shown);
    case FieldStep::NumberIntoNumber: return numberIntoNumber(columns, field, recordBytes, shown);
    case FieldStep::NumberIntoShort: return numberIntoShort(columns, field, recordBytes, shown);
    case FieldStep::DateIntoDate: return dateIntoDate(columns, field, recordBytes, shown);
    case FieldStep::ConvertThenStore: break;
  }
  return convertThenStore(columns.begin, field, recordBytes, shown);
}

bool isNumberKind(char kind) { return kind == '$' || kind == 'N' || kind == 'S'; }

FieldStep stepFor(char kind, FieldKind tableKind) {
  if (isNumberKind(kind)) {
    if (tableKind == FieldKind::Number || tableKind == FieldKind::Money) return FieldStep::NumberIntoNumber;
    if (tableKind == FieldKind::Short) return FieldStep::NumberIntoShort;
  } else if (kind == 'D') {
    if (tableKind == FieldKind::Date) return FieldStep::DateIntoDate;
  } else if (tableKind == FieldKind::Alpha) {
    return FieldStep::TextIntoAlpha;
  }
  return FieldStep::ConvertThenStore;
}

// A field the table does not have: every text that is not blank is refused.
FieldSlot beyondTheTable() { return FieldSlot{0, 0, FieldKind::Other, fieldStoreOf(FieldKind::Other)}; }

}  // namespace

FieldPlan::FieldPlan(const std::vector<ImportField>& fields, std::span<const FieldSlot> slots,
                     int recordLength) {
  fields_.reserve(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    PlannedField field;
    field.start = fields[i].start - 1;
    field.length = fields[i].length;
    field.kind = fields[i].kind;
    field.slot = i < slots.size() ? slots[i] : beyondTheTable();
    field.step = stepFor(field.kind, field.slot.kind);
    field.window = field_scan::window16For(field.start, field.length, recordLength);
    fields_.push_back(field);
  }
}

// Everything it calls is taken in (but the uncommon conversions, kept out
// of line): a call for every field of every record costs an import a
// tenth of its time, and the compiler does not take them in on its own
// where the record loop runs on a thread of its own.
[[gnu::flatten]] void FieldPlan::storeRecord(const char* record, uint8_t* recordBytes,
                                             RefusedFields& refused) const {
  const PlannedField* const first = fields_.data();
  const PlannedField* const end = first + fields_.size();
  std::string_view shown;  // set by a field that is refused
  for (const PlannedField* field = first; field != end; ++field) {
    const TrimmedField columns = field->window.start >= 0
                                     ? field_scan::trimmedIn16(record, field->window, field->length)
                                     : field_scan::trimmed(record + field->start, field->length);
    if (!storeField(columns, *field, recordBytes, shown))
      refused.refused(static_cast<size_t>(field - first), shown);
  }
}

}  // namespace fiximp
