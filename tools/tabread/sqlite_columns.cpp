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

constexpr int64_t kLastFourDigitYear = 9999;

int bindText(sqlite3_stmt* insert, int parameter, const std::string& text) {
  if (text.empty()) return sqlite3_bind_null(insert, parameter);
  return sqlite3_bind_text(insert, parameter, text.data(), static_cast<int>(text.size()),
                           SQLITE_STATIC);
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
  const char* sign = date.year < 0 ? "-" : date.year > kLastFourDigitYear ? "+" : "";
  char text[48];
  std::snprintf(text, sizeof text, "%s%04lld-%02d-%02d", sign, std::llabs(date.year), date.month,
                date.day);
  return text;
}

RecordBinder::RecordBinder(const fiximp::TableHeader& header, TextEncoding encoding)
    : texts_(header.typeWords.size()), encoding_(encoding) {
  for (uint16_t word : header.typeWords) kinds_.push_back(fiximp::kindOfTypeWord(word));
}

int RecordBinder::bind(sqlite3_stmt* insert, const fiximp::TableHandle* table) {
  for (size_t f = 0; f < kinds_.size(); ++f) {
    const int parameter = static_cast<int>(f + 1);
    if (int code = bindField(insert, parameter, fiximp::fieldBytes(table, parameter))) return code;
  }
  return SQLITE_OK;
}

int RecordBinder::bindField(sqlite3_stmt* insert, int parameter, std::span<const uint8_t> bytes) {
  if (fiximp::fieldIsBlank(bytes)) return sqlite3_bind_null(insert, parameter);
  std::string& text = texts_[static_cast<size_t>(parameter - 1)];
  switch (kinds_[static_cast<size_t>(parameter - 1)]) {
    case FieldKind::Alpha:
      text.clear();
      appendAsUtf8(text, alphaBytes(bytes), encoding_);
      return bindText(insert, parameter, text);
    case FieldKind::Date:
      text = isoDateOfDayNumber(fiximp::dayNumberOfField(bytes));
      return bindText(insert, parameter, text);
    case FieldKind::Money:
    case FieldKind::Number: return sqlite3_bind_double(insert, parameter, fiximp::numberOfField(bytes));
    case FieldKind::Short: return sqlite3_bind_int(insert, parameter, fiximp::shortOfField(bytes));
    case FieldKind::Other: break;
  }
  return sqlite3_bind_blob(insert, parameter, bytes.data(), static_cast<int>(bytes.size()),
                           SQLITE_TRANSIENT);
}

}  // namespace tabread
