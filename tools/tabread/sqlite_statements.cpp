// Building the SQL text of an export.
#include "tools/tabread/sqlite_statements.h"

namespace tabread {

std::string quotedIdentifier(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + '"';
}

std::string createTableStatement(std::string_view table, const std::vector<ColumnDefinition>& columns,
                                 bool strict) {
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

std::string insertStatement(std::string_view table, size_t columnCount) {
  std::string sql = "INSERT INTO " + quotedIdentifier(table) + " VALUES (";
  for (size_t i = 1; i <= columnCount; ++i) sql += (i > 1 ? ", ?" : "?") + std::to_string(i);
  return sql + ")";
}

}  // namespace tabread
