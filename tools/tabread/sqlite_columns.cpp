// Fields as SQLite columns and values.
#include "tools/tabread/sqlite_columns.h"

#include <cstdio>
#include <cstdlib>

#include "fiximp/table/day_number.h"
#include "fiximp/table/field_encoding.h"
#include "fiximp/table/table_reading.h"

namespace tabread {
namespace {

using fiximp::FieldKind;

// Maps table fields to SQLite twice over: to column names and types, and to parameters bound for
// inserted rows. Both sides choose by field kind, so the column type given for a kind and the bind
// call in bindField have to change together. A RecordBinder owns the texts it binds, so it must
// outlive the statement's use of them.
constexpr int64_t kLastFourDigitYear = 9999;

// SQLITE_STATIC makes SQLite keep the pointer without copying, so the string must stay unchanged
// until the statement has run or the parameter is bound anew. Empty text is stored as NULL.
int bindText(sqlite3_stmt* insert, int parameter, const std::string& text) {
  if (text.empty()) return sqlite3_bind_null(insert, parameter);
  return sqlite3_bind_text(insert, parameter, text.data(), static_cast<int>(text.size()),
                           SQLITE_STATIC);
}

// `value` in decimal into the `width` places at `at`, with leading zeros.
void putDigits(char* at, int width, int64_t value) {
  // Fills from the right, so 7 in two places gives 07. Digits beyond the width are dropped, and
  // the value must not be negative.
  for (int i = width - 1; i >= 0; --i, value /= 10) at[i] = static_cast<char>('0' + value % 10);
}

// The characters of a text field, up to its first NUL.
std::string_view alphaBytes(std::span<const uint8_t> bytes) {
  size_t length = 0;
  while (length < bytes.size() && bytes[length] != 0) ++length;
  return {reinterpret_cast<const char*>(bytes.data()), length};
}

}  // namespace

const char* sqliteColumnType(uint16_t typeWord) {
  switch (fiximp::kindOfTypeWord(typeWord)) {
    case FieldKind::Alpha:
    case FieldKind::Date: return "TEXT";
    case FieldKind::Money:
    case FieldKind::Number: return "REAL";
    case FieldKind::Short: return "INTEGER";
    case FieldKind::Other: break;
  }
  return "BLOB";
}

std::vector<ColumnDefinition> sqliteColumnsOf(const fiximp::TableHeader& header,
                                              TextEncoding encoding) {
  std::vector<ColumnDefinition> columns;
  for (size_t i = 0; i < header.fieldNames.size(); ++i) {
    ColumnDefinition column{"", sqliteColumnType(header.typeWords[i])};
    appendAsUtf8(column.name, header.fieldNames[i], encoding);
    columns.push_back(std::move(column));
  }
  return columns;
}

std::string isoDateOfDayNumber(int64_t dayNumber) {
  const fiximp::CalendarDate date = fiximp::dateOfDayNumber(dayNumber);
  if (date.year >= 0 && date.year <= kLastFourDigitYear) {  // by hand: every record has dates
    std::string text = "0000-00-00";
    putDigits(&text[0], 4, date.year);
    putDigits(&text[5], 2, date.month);
    putDigits(&text[8], 2, date.day);
    return text;
  }
  // The sign is printed apart from the number so that the zero padding counts digits alone: year
  // -5 gives -0005, year 12345 gives +12345.
  const char* sign = date.year < 0 ? "-" : date.year > kLastFourDigitYear ? "+" : "";
  char text[48];
  std::snprintf(text, sizeof text, "%s%04lld-%02d-%02d", sign, std::llabs(date.year), date.month,
                date.day);
  return text;
}

// Holds one string per parameter of a statement that inserts `rows` records; a shared string would
// be overwritten while still bound to an earlier parameter.
RecordBinder::RecordBinder(const fiximp::TableHeader& header, TextEncoding encoding, size_t rows)
    : texts_(header.typeWords.size() * rows), encoding_(encoding) {
  for (uint16_t word : header.typeWords) kinds_.push_back(fiximp::kindOfTypeWord(word));
}

int RecordBinder::bind(sqlite3_stmt* insert, size_t row, const fiximp::TableHandle* table) {
  // Rows count from 0 and parameters from 1: with three fields, row 2 binds parameters 7 to 9. The
  // row must be below the constructor's `rows`, or texts_ is indexed past its end.
  const size_t first = row * kinds_.size();
  for (size_t f = 0; f < kinds_.size(); ++f) {
    const std::span<const uint8_t> bytes = fiximp::fieldBytes(table, static_cast<int>(f + 1));
    if (int code = bindField(insert, f, static_cast<int>(first + f + 1), texts_[first + f], bytes))
      return code;
  }
  return SQLITE_OK;
}

int RecordBinder::bindField(sqlite3_stmt* insert, size_t field, int parameter, std::string& text,
                            std::span<const uint8_t> bytes) {
  if (fiximp::fieldIsBlank(bytes)) return sqlite3_bind_null(insert, parameter);
  switch (kinds_[field]) {
    case FieldKind::Alpha:
      text.clear();
      appendAsUtf8(text, alphaBytes(bytes), encoding_);
      return bindText(insert, parameter, text);
    case FieldKind::Date:
      text = isoDateOfDayNumber(fiximp::dayNumberOfField(bytes));
      return bindText(insert, parameter, text);
    case FieldKind::Money:
    case FieldKind::Number:
      return sqlite3_bind_double(insert, parameter, fiximp::numberOfField(bytes));
    case FieldKind::Short: return sqlite3_bind_int(insert, parameter, fiximp::shortOfField(bytes));
    case FieldKind::Other: break;
  }
  // SQLITE_TRANSIENT has SQLite copy the bytes during the call, since, unlike the texts, they are
  // not kept in this object.
  return sqlite3_bind_blob(insert, parameter, bytes.data(), static_cast<int>(bytes.size()),
                           SQLITE_TRANSIENT);
}

}  // namespace tabread
