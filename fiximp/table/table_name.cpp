// Splitting a table name into drive, directory and base name; field names.
#include "fiximp/table/table_name.h"

namespace fiximp {

std::optional<TableName> parseTableName(std::string_view name) {
  if (name.size() > maxTableNameLength || name.find('\0') != std::string_view::npos)
    return std::nullopt;
  TableName parts;
  std::string_view rest = name;
  if (rest.size() >= 2 && rest[1] == ':') {
    parts.drive = rest.substr(0, 2);
    rest.remove_prefix(2);
  }
  size_t lastSeparator = rest.find_last_of("\\/");
  if (lastSeparator != std::string_view::npos) {
    parts.directory = rest.substr(0, lastSeparator + 1);
    rest.remove_prefix(lastSeparator + 1);
  }
  size_t dot = rest.find('.');
  parts.base = rest.substr(0, dot);
  if (dot != std::string_view::npos) return std::nullopt;  // an extension, even a lone "."
  if (parts.base.empty() || parts.base.size() > maxBaseNameLength) return std::nullopt;
  return parts;
}

bool fieldNameValid(std::string_view name) {
  constexpr std::string_view kSpaces = " \t\n\r\f";
  if (name.empty() || name.size() > maxFieldNameLength) return false;
  if (kSpaces.find(name.front()) != std::string_view::npos) return false;
  if (kSpaces.find(name.back()) != std::string_view::npos) return false;
  return name.find("->") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace fiximp
