// How a table's fields become the columns of an SQLite table:
//
//   field type   column type   value
//   An           TEXT          the text, in the chosen encoding, as UTF-8
//   N, $         REAL          the number
//   S            INTEGER       the number
//   D            TEXT          the date as yyyy-mm-dd, which SQLite's date functions read
//   other        BLOB          the field's bytes
//
// and a blank field (or a text field with no characters) is NULL.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fiximp/table/field_types.h"
#include "fiximp/table/table.h"
#include "fiximp/table/table_header.h"
#include "tools/tabread/sqlite_statements.h"
#include "tools/tabread/text_encoding.h"

namespace tabread {

const char* sqliteColumnType(uint16_t typeWord);

// The columns of a table's fields: names in the encoding, as UTF-8.
std::vector<ColumnDefinition> sqliteColumnsOf(const fiximp::TableHeader& header,
                                              TextEncoding encoding);

// A date field's day number as ISO 8601 (yyyy-mm-dd; a year past 9999 or
// before 0 gets its sign and more digits).
std::string isoDateOfDayNumber(int64_t dayNumber);

// Binds the fields of a table's current record to the parameters of one
// row of an INSERT of several rows (insertStatement), one record after the
// other. The texts bound stay in the binder's buffers, one per field of
// each row, until that row is bound again.
class RecordBinder {
 public:
  RecordBinder(const fiximp::TableHeader& header, TextEncoding encoding, size_t rows);
  // Row `row` (from 0) of the statement; SQLITE_OK, or the code of the
  // first parameter that failed.
  int bind(sqlite3_stmt* insert, size_t row, const fiximp::TableHandle* table);

 private:
  int bindField(sqlite3_stmt* insert, size_t field, int parameter, std::string& text,
                std::span<const uint8_t> bytes);

  std::vector<fiximp::FieldKind> kinds_;
  std::vector<std::string> texts_;  // one buffer per field
  TextEncoding encoding_;
};

}  // namespace tabread
