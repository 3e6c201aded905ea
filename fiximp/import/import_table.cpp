#include "fiximp/import/import_table.h"

#include <string>

#include "fiximp/screen/screen.h"
#include "fiximp/spec/abort_on_file_error.h"
#include "fiximp/table/field_types.h"
#include "fiximp/table/table.h"
#include "fiximp/table/table_reading.h"
#include "platform/files/dos_file.h"
#include "platform/files/host_path.h"
#include "platform/text/ascii.h"

namespace fiximp {
namespace {

// The table library's name: tableName without a final ".DB" (any case), a
// host path made one the file services take as it is.
std::string libraryTableName(std::string_view tableName) {
  if (platform::endsWithInAnyCase(tableName, ".DB")) tableName.remove_suffix(3);
  return platform::fileServicePath(tableName);
}

// Says `message` (a format taking the table's name as entered) and gives
// it back as one line, with `reason` after it when there is one.
std::string say(const char* message, std::string_view shown, const std::string& reason = "") {
  const std::string name(shown);
  consolePrintf(message, name.c_str());
  std::string line(message);
  line.replace(line.find("%s"), 2, name);
  line.pop_back();  // the line end
  return reason.empty() ? line : line + ": " + reason;
}

// Why the table library refused, taken right after the call that failed:
// what it found wrong in the file, the system's reason for a file it could
// not open or create, or the library's own text (a name it cannot parse,
// fields it does not take).
std::string tableRefusalReason() {
  if (tableInUse()) return "";  // the message says it all
  if (std::string problem = tableProblemText(); !problem.empty()) return problem;
  switch (lastTableError) {
    case table_error::createFailed:
    case table_error::headerRead:
    case table_error::blockRead:
    case table_error::lseekFailed: return fileErrorReason();
    default: return tableErrorText();
  }
}

// Says why the table could not be had: another program holds it, or
// `message` (a format taking the name).
std::string sayRefused(const char* message, std::string_view shown) {
  const std::string reason = tableRefusalReason();
  if (tableInUse()) message = "Table %s is in use by another program\n";
  return say(message, shown, reason);
}

// Create makes a table only where nothing is: anything at the table's name
// counts, also a file the library cannot open or a link that leads nowhere.
// The message, or "" when nothing is there.
std::string sayIfSomethingIsThere(const std::string& name, std::string_view shown) {
  if (!platform::entryExists(name + ".db")) return "";
  return say("Table %s already exists -- cannot create\n", shown);
}

std::string sayInvalidAction(const ImportSpec& spec) {
  return say("Invalid Import Action: %s\n", spec.action.view());
}

struct NewTableFields {
  std::vector<std::string> names, types;
};

NewTableFields newTableFields(const std::vector<ImportField>& fields) {
  NewTableFields table;
  for (const ImportField& field : fields) {
    table.names.push_back(field.name);
    table.types.push_back(field.typeText);
  }
  return table;
}

// `replace`: Overwrite; otherwise a table is made only where nothing is.
ObtainedTable createFromFieldTable(const std::string& name, std::string_view shown,
                                   const std::vector<ImportField>& fields, bool replace) {
  const NewTableFields table = newTableFields(fields);
  TableHandle* made = replace ? createTable(name, table.names, table.types, 0)
                              : createNewTable(name, table.names, table.types, 0);
  if (!made) return {nullptr, sayRefused("Cannot create table %s\n", shown)};
  return {made, ""};
}

CheckedTable checkCreate(const std::string& name, std::string_view shown,
                         const std::vector<ImportField>& fields, bool replace) {
  const NewTableFields table = newTableFields(fields);
  if (!tableCouldBeCreated(name, table.names, table.types, 0, replace))
    return {std::nullopt, sayRefused("Cannot create table %s\n", shown)};
  std::vector<uint16_t> words;
  for (const std::string& type : table.types) words.push_back(*typeWordOfTypeText(type));
  return {DryRunTable(words, appendRoomOfNewTable(words)), ""};
}

ObtainedTable appendTo(const std::string& name, std::string_view shown) {
  if (!tableExists(name)) {
    const std::string reason = tableRefusalReason();
    return {nullptr, say("Table %s does not exist -- cannot append\n", shown, reason)};
  }
  TableHandle* table = openTable(name);
  if (!table) return {nullptr, sayRefused("Cannot open table %s\n", shown)};
  return {table, ""};
}

// The open reads and proves the table and writes nothing, and so does the
// look at its room; closed with no record appended, the table is not
// written either.
CheckedTable checkAppend(const std::string& name, std::string_view shown) {
  const ObtainedTable opened = appendTo(name, shown);
  if (!opened.table) return {std::nullopt, opened.refusal};
  DryRunTable stand(tableHeaderOf(opened.table)->typeWords, appendRoom(opened.table));
  closeTable(opened.table);
  return {stand, ""};
}

char actionLetter(const ImportSpec& spec) { return platform::asciiUpper(spec.action.chars[0]); }

}  // namespace

ObtainedTable obtainTable(const ImportSpec& spec, std::string_view tableName,
                          const std::vector<ImportField>& fields) {
  const std::string name = libraryTableName(tableName);
  switch (actionLetter(spec)) {
    case 'A': return appendTo(name, tableName);
    case 'C':
      if (std::string there = sayIfSomethingIsThere(name, tableName); !there.empty())
        return {nullptr, there};
      return createFromFieldTable(name, tableName, fields, false);
    case 'O': return createFromFieldTable(name, tableName, fields, true);
    default: return {nullptr, sayInvalidAction(spec)};
  }
}

CheckedTable checkTable(const ImportSpec& spec, std::string_view tableName,
                        const std::vector<ImportField>& fields) {
  const std::string name = libraryTableName(tableName);
  switch (actionLetter(spec)) {
    case 'A': return checkAppend(name, tableName);
    case 'C':
      if (std::string there = sayIfSomethingIsThere(name, tableName); !there.empty())
        return {std::nullopt, there};
      return checkCreate(name, tableName, fields, false);
    case 'O': return checkCreate(name, tableName, fields, true);
    default: return {std::nullopt, sayInvalidAction(spec)};
  }
}

}  // namespace fiximp
