// Table names: a DOS path without extension, that is an optional drive
// ("C:"), an optional directory part ending with the last "\" or "/", and a
// base name of 1 to 8 characters with no "." behind it.
#pragma once

#include <optional>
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
// too long for the header's table-name area). The parts view `name`.
std::optional<TableName> parseTableName(std::string_view name);

inline constexpr size_t maxFieldNameLength = 25;

// A field name: 1 to 25 characters, neither beginning nor ending with a
// blank, tab, line feed, carriage return or form feed, without "->" and
// without NUL (the header ends each name with one).
bool fieldNameValid(std::string_view name);

}  // namespace fiximp
