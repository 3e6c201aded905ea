// Table names: a DOS path without extension, that is an optional drive
// ("C:"), an optional directory part ending with the last "\" or "/", and a
// base name of 1 to 8 characters with no "." behind it. A name that holds a
// "/" is a host path (platform/files/host_path.h): its base name, after the last
// "/", is any name of one character or more, of any length.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fiximp {

struct TableName {
  std::string_view drive;      // "C:" or empty
  std::string_view directory;  // up to and including the last separator, or empty
  std::string_view base;       // 1 to 8 characters
};

inline constexpr size_t maxBaseNameLength = 8;
// The table-name area of the header holds this many characters.
inline constexpr size_t maxTableNameLength = 79;

// The parts of `name`, or nothing if it is not a table name (base name
// empty or longer than 8, any "." behind the base name, a NUL, or a name
// too long for the header's table-name area; for a host path only an empty
// base name or a NUL). The parts view `name`.
std::optional<TableName> parseTableName(std::string_view name);

// What the header's table-name area holds for a table name: the whole name
// of a DOS path; the base name alone of a host path (its directories mean
// nothing to the database), cut to the area.
std::string_view headerTableName(std::string_view name);

inline constexpr size_t maxFieldNameLength = 25;

// A field name: 1 to 25 characters, neither beginning nor ending with a
// blank, tab, line feed, carriage return or form feed, without "->" and
// without NUL (the header ends each name with one).
bool fieldNameValid(std::string_view name);

// A field name as the header stores it: its first letter in capitals (a-z
// only). Two field names of one table must differ so.
std::string storedFieldName(std::string_view name);

}  // namespace fiximp
