// The SQL text of an export. Table and field names come from table files
// and command lines, so they reach SQL only as quoted identifiers (any
// name works, none can change what a statement does); values reach it only
// as bound parameters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tabread {

// "name" with every '"' doubled: an SQL identifier that is exactly `name`.
std::string quotedIdentifier(std::string_view name);

struct ColumnDefinition {
  std::string name;  // UTF-8
  const char* type;  // TEXT, REAL, INTEGER or BLOB
};

// CREATE TABLE "table" ("column" TYPE, ...), STRICT when `strict`.
std::string createTableStatement(std::string_view table,
                                 const std::vector<ColumnDefinition>& columns, bool strict);
std::string dropTableStatement(std::string_view table);
// INSERT INTO "table" VALUES (?1, ..., ?n), (?n+1, ...), ...: `rows` rows
// of `columnCount` values, the parameters numbered from 1 row after row.
std::string insertStatement(std::string_view table, size_t columnCount, size_t rows);
// The kind of object that goes by a name in the main database and would
// keep a table of that name from being made (a table, view or index), as
// SQLite compares names (ASCII letters in either case): one parameter, the name.
inline constexpr const char* kObjectNamedStatement =
    "SELECT type FROM main.sqlite_master WHERE name = ?1 COLLATE NOCASE "
    "AND type IN ('table', 'view', 'index')";

}  // namespace tabread
