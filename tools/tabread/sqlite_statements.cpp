// Building the SQL text of an export.
#include "tools/tabread/sqlite_statements.h"

namespace tabread {

// Builds SQL text by joining strings. Table and column names pass through quotedIdentifier, which
// turns a"b into "a""b", while column types are copied as they stand. Values are left as numbered
// parameters for the caller to bind.
std::string quotedIdentifier(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + '"';
}

std::string createTableStatement(std::string_view table,
                                 const std::vector<ColumnDefinition>& columns, bool strict) {
  std::string sql = "CREATE TABLE " + quotedIdentifier(table) + " (";
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += quotedIdentifier(columns[i].name) + " " + columns[i].type;
  }
  return sql + (strict ? ") STRICT" : ")");
}

std::string dropTableStatement(std::string_view table) {
  return "DROP TABLE " + quotedIdentifier(table);
}

std::string insertStatement(std::string_view table, size_t columnCount, size_t rows) {
  std::string sql = "INSERT INTO " + quotedIdentifier(table) + " VALUES ";
  // Runs on across rows: two rows of three columns end at ?6. With zero rows nothing follows
  // VALUES, so callers need at least one.
  size_t parameter = 0;
  for (size_t row = 0; row < rows; ++row) {
    sql += row > 0 ? ", (" : "(";
    for (size_t column = 0; column < columnCount; ++column)
      sql += (column > 0 ? ", ?" : "?") + std::to_string(++parameter);
    sql += ')';
  }
  return sql;
}

}  // namespace tabread
