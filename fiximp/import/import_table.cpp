#include "fiximp/import/import_table.h"

#include <string>

#include "fiximp/import/run_flags.h"
#include "fiximp/screen/screen.h"
#include "fiximp/spec/abort_on_file_error.h"
#include "fiximp/table/field_types.h"
#include "fiximp/table/table.h"
#include "fiximp/table/table_reading.h"
#include "platform/ascii.h"
#include "platform/dos_file.h"

namespace fiximp {
namespace {

// The table library's name: tableName without a final ".DB" (any case).
std::string libraryTableName(std::string_view tableName) {
  if (platform::endsWithInAnyCase(tableName, ".DB")) tableName.remove_suffix(3);
  return std::string(tableName);
}

// Says why the table `shown` (tableName as entered) could not be had:
// another program holds it, or `message` (a format taking the name).
void sayRefused(const char* message, const char* shown) {
  if (tableInUse()) message = "Table %s is in use by another program\n";
  consolePrintf(message, shown);
  explainInBatch();
}

// Create makes a table only where nothing is: anything at the table's name
// counts, also a file the library cannot open or a link that leads nowhere.
bool sayIfSomethingIsThere(const std::string& name, const char* shown) {
  if (!platform::entryExists(name + ".db")) return false;
  consolePrintf("Table %s already exists -- cannot create\n", shown);
  return true;
}

void sayInvalidAction(const ImportSpec& spec) {
  consolePrintf("Invalid Import Action: %s\n", spec.action.c_str());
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
TableHandle* createFromFieldTable(const std::string& name, const char* shown,
                                  const std::vector<ImportField>& fields, bool replace) {
  const NewTableFields table = newTableFields(fields);
  TableHandle* made = replace ? createTable(name, table.names, table.types, 0)
                              : createNewTable(name, table.names, table.types, 0);
  if (!made) sayRefused("Cannot create table %s\n", shown);
  return made;
}

std::optional<DryRunTable> checkCreate(const std::string& name, const char* shown,
                                       const std::vector<ImportField>& fields, bool replace) {
  const NewTableFields table = newTableFields(fields);
  if (!tableCouldBeCreated(name, table.names, table.types, 0, replace)) {
    sayRefused("Cannot create table %s\n", shown);
    return std::nullopt;
  }
  std::vector<uint16_t> words;
  for (const std::string& type : table.types) words.push_back(*typeWordOfTypeText(type));
  return DryRunTable(words, appendRoomOfNewTable(words));
}

TableHandle* appendTo(const std::string& name, const char* shown) {
  if (!tableExists(name)) {
    consolePrintf("Table %s does not exist -- cannot append\n", shown);
    explainInBatch();
    return nullptr;
  }
  TableHandle* table = openTable(name);
  if (!table) sayRefused("Cannot open table %s\n", shown);
  return table;
}

// The open reads and proves the table and writes nothing, and so does the
// look at its room; closed with no record appended, the table is not
// written either.
std::optional<DryRunTable> checkAppend(const std::string& name, const char* shown) {
  TableHandle* table = appendTo(name, shown);
  if (!table) return std::nullopt;
  DryRunTable stand(tableHeaderOf(table)->typeWords, appendRoom(table));
  closeTable(table);
  return stand;
}

char actionLetter(const ImportSpec& spec) { return platform::asciiUpper(spec.action.chars[0]); }

}  // namespace

void explainInBatch() {
  if (batchMode) explainMissingDrive();
}

TableHandle* obtainTable(const ImportSpec& spec, const std::vector<ImportField>& fields) {
  const std::string name = libraryTableName(spec.tableName.view());
  const char* shown = spec.tableName.c_str();
  switch (actionLetter(spec)) {
    case 'A': return appendTo(name, shown);
    case 'C':
      if (sayIfSomethingIsThere(name, shown)) return nullptr;
      return createFromFieldTable(name, shown, fields, false);
    case 'O': return createFromFieldTable(name, shown, fields, true);
    default: sayInvalidAction(spec); return nullptr;
  }
}

std::optional<DryRunTable> checkTable(const ImportSpec& spec, const std::vector<ImportField>& fields) {
  const std::string name = libraryTableName(spec.tableName.view());
  const char* shown = spec.tableName.c_str();
  switch (actionLetter(spec)) {
    case 'A': return checkAppend(name, shown);
    case 'C':
      if (sayIfSomethingIsThere(name, shown)) return std::nullopt;
      return checkCreate(name, shown, fields, false);
    case 'O': return checkCreate(name, shown, fields, true);
    default: sayInvalidAction(spec); return std::nullopt;
  }
}

}  // namespace fiximp
