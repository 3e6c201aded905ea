// Splitting a table name into drive, directory and base name; field names.
#include "fiximp/table/table_name.h"

#include "platform/files/host_path.h"
#include "platform/text/ascii.h"

namespace fiximp {

namespace {

std::optional<TableName> parseHostTableName(std::string_view name) {
  const size_t lastSlash = name.rfind('/');
  TableName parts{{}, name.substr(0, lastSlash + 1), name.substr(lastSlash + 1)};
  if (parts.base.empty()) return std::nullopt;
  return parts;
}

}  // namespace

std::optional<TableName> parseTableName(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return std::nullopt;
  if (platform::isHostPathName(name)) return parseHostTableName(name);
  if (name.size() > maxTableNameLength) return std::nullopt;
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

std::string_view headerTableName(std::string_view name) {
  if (!platform::isHostPathName(name)) return name;
  return name.substr(name.rfind('/') + 1).substr(0, maxTableNameLength);
}

bool fieldNameValid(std::string_view name) {
  constexpr std::string_view kSpaces = " \t\n\r\f";
  if (name.empty() || name.size() > maxFieldNameLength) return false;
  if (kSpaces.find(name.front()) != std::string_view::npos) return false;
  if (kSpaces.find(name.back()) != std::string_view::npos) return false;
  return name.find("->") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::string storedFieldName(std::string_view name) {
  std::string stored(name);
  if (!stored.empty()) stored[0] = platform::asciiUpper(stored[0]);
  return stored;
}

}  // namespace fiximp
