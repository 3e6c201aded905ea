// Tables into an SQLite database.
#include "tools/tabread/sqlite_export.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "fiximp/table/table_reading.h"
#include "platform/text/ascii.h"
#include "tools/tabread/exit_status.h"
#include "tools/tabread/sqlite_columns.h"
#include "tools/tabread/sqlite_database.h"
#include "tools/tabread/sqlite_statements.h"
#include "tools/tabread/table_source.h"

namespace tabread {
namespace {

using fiximp::TableHandle;

constexpr size_t kRowsPerStatement = 100;

struct SourceTable {
  NamedTable named;
  TableHandle* handle = nullptr;
  std::string sqlName;  // the file's name without ".db", as UTF-8
};

// The tables of one run, open from the first check to the end of the
// export, so that what was checked is what is written.
class SourceTables {
 public:
  SourceTables() = default;
  SourceTables(const SourceTables&) = delete;
  SourceTables& operator=(const SourceTables&) = delete;
  ~SourceTables() {
    for (SourceTable& table : tables_) fiximp::closeTable(table.handle);
  }
  std::vector<SourceTable>& all() { return tables_; }

 private:
  std::vector<SourceTable> tables_;
};

// Opens every table named; false after a line on `err` for each that does not open.
bool openAll(const Options& options, SourceTables& tables, std::ostream& err) {
  bool opened = true;
  for (const std::string& given : options.tables) {
    SourceTable table{namedTable(given), nullptr, ""};
    table.handle = openNamedTable(table.named, err);
    appendAsUtf8(table.sqlName, table.named.baseName, TextEncoding::Utf8);
    opened = opened && table.handle != nullptr;
    if (table.handle) tables.all().push_back(std::move(table));
  }
  return opened;
}

// SQLite takes names that differ only in the case of ASCII letters for one.
bool sameSqlName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (platform::asciiUpper(a[i]) != platform::asciiUpper(b[i])) return false;
  return true;
}

// The first two of `names` that SQLite takes for one name, if any.
std::optional<std::pair<size_t, size_t>> sameNames(const std::vector<std::string>& names) {
  for (size_t i = 0; i < names.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (sameSqlName(names[i], names[j])) return std::pair{j, i};
  return std::nullopt;
}

// No two tables get one name, and no table has two columns of one name.
bool namesDistinct(std::vector<SourceTable>& tables, TextEncoding encoding, std::ostream& err) {
  std::vector<std::string> tableNames;
  for (const SourceTable& table : tables) tableNames.push_back(table.sqlName);
  if (const auto same = sameNames(tableNames)) {
    err << "tabread: tables " << tables[same->first].named.given << " and "
        << tables[same->second].named.given << " would both be table " << tableNames[same->first]
        << '\n';
    return false;
  }
  for (const SourceTable& table : tables) {
    std::vector<std::string> columnNames;
    for (const ColumnDefinition& column :
         sqliteColumnsOf(*fiximp::tableHeaderOf(table.handle), encoding))
      columnNames.push_back(column.name);
    if (const auto same = sameNames(columnNames)) {
      err << "tabread: table " << table.named.given << " has fields " << columnNames[same->first]
          << " and " << columnNames[same->second] << ", one column name to SQLite\n";
      return false;
    }
  }
  return true;
}

// What goes by `name` in the database ("table", "view", ...; "" for
// nothing), or nothing when the database cannot be read.
std::optional<std::string> objectNamed(const SqliteDatabase& db, const std::string& name) {
  SqliteStatement query;
  if (!query.prepare(db, kObjectNamedStatement)) return std::nullopt;
  sqlite3_bind_text(query.handle(), 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
  const int code = query.step();
  if (code == SQLITE_DONE) return "";
  if (code != SQLITE_ROW) return std::nullopt;
  return reinterpret_cast<const char*>(sqlite3_column_text(query.handle(), 0));
}

class Export {
 public:
  Export(const Options& options, std::ostream& err) : options_(options), err_(err) {}

  int run(std::vector<SourceTable>& tables) {
    if (!db_.open(options_.database)) return databaseFailed("cannot open database");
    for (const SourceTable& table : tables)
      if (int status = checkTarget(table)) return status;
    for (SourceTable& table : tables)
      if (int status = exportTable(table)) return status;
    return exit_status::done;
  }

 private:
  // Whether the table's name is free in the database, or taken by a table
  // that --replace replaces.
  int checkTarget(const SourceTable& table) {
    const std::optional<std::string> object = objectNamed(db_, table.sqlName);
    if (!object) return databaseFailed("cannot read database");
    if (object->empty() || (*object == "table" && options_.replace)) return exit_status::done;
    if (*object == "table") {
      err_ << "tabread: " << options_.database << " already has a table " << table.sqlName
           << " (--replace replaces it)\n";
    } else {
      err_ << "tabread: " << options_.database << " has a " << *object << " named " << table.sqlName
           << " (--replace replaces only a table)\n";
    }
    return exit_status::refused;
  }

  // The table in a transaction of its own, rolled back on any failure.
  int exportTable(SourceTable& table) {
    if (!db_.execute("BEGIN IMMEDIATE")) return writeFailed(table);
    int status = checkTarget(table);  // another program may have made it since
    if (status == exit_status::done) status = writeTable(table);
    if (status == exit_status::done && !db_.execute("COMMIT")) status = writeFailed(table);
    db_.rollBack();
    return status;
  }

  int writeTable(SourceTable& table) {
    const fiximp::TableHeader& header = *fiximp::tableHeaderOf(table.handle);
    if (options_.replace && objectNamed(db_, table.sqlName) == "table" &&
        !db_.execute(dropTableStatement(table.sqlName)))
      return writeFailed(table);
    const std::vector<ColumnDefinition> columns = sqliteColumnsOf(header, options_.encoding);
    if (!db_.execute(
            createTableStatement(table.sqlName, columns, SqliteDatabase::hasStrictTables())))
      return writeFailed(table);
    return insertRecords(table, header, columns.size());
  }

  // The records, many rows to a statement: each run of a statement has a
  // cost of its own, larger than that of a row's values, and a hundred rows
  // to a run make it small. The last statement takes the rows that are left.
  int insertRecords(SourceTable& table, const fiximp::TableHeader& header, size_t columnCount) {
    const size_t perStatement = rowsPerStatement(columnCount);
    RecordBinder binder(header, options_.encoding, perStatement);
    SqliteStatement insert;
    size_t rows = 0, row = 0;
    for (unsigned long number = 1; number <= header.recordCount; ++number) {
      if (number > 1 && !stepToRecord(table.handle, table.named, number, err_)) {
        err_ << "tabread: nothing of table " << table.named.given << " was written into "
             << options_.database << '\n';
        return exit_status::refused;
      }
      const size_t left = header.recordCount - number + 1;
      if (row == 0 && rows != std::min(perStatement, left)) {
        rows = std::min(perStatement, left);
        if (!insert.prepare(db_, insertStatement(table.sqlName, columnCount, rows)))
          return writeFailed(table);
      }
      if (binder.bind(insert.handle(), row, table.handle) != SQLITE_OK) return writeFailed(table);
      if (++row < rows) continue;
      if (insert.step() != SQLITE_DONE) return writeFailed(table);
      insert.reset();
      row = 0;
    }
    return exit_status::done;
  }

  // As many rows as kRowsPerStatement, fewer where a row has so many
  // values that the statement would pass SQLite's limit of parameters.
  size_t rowsPerStatement(size_t columnCount) const {
    const auto limit =
        static_cast<size_t>(sqlite3_limit(db_.handle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1));
    return std::max<size_t>(1, std::min(kRowsPerStatement, limit / columnCount));
  }

  int databaseFailed(const char* what) {
    err_ << "tabread: " << what << ' ' << options_.database << ": " << db_.errorText() << '\n';
    return exit_status::notWritten;
  }

  int writeFailed(const SourceTable& table) {
    err_ << "tabread: cannot write table " << table.named.given << " into " << options_.database
         << ": " << db_.errorText() << "; nothing of it was written\n";
    return exit_status::notWritten;
  }

  const Options& options_;
  std::ostream& err_;
  SqliteDatabase db_;
};

}  // namespace

int exportToSqlite(const Options& options, std::ostream& err) {
  SourceTables tables;
  if (!openAll(options, tables, err) || !namesDistinct(tables.all(), options.encoding, err))
    return exit_status::refused;
  return Export(options, err).run(tables.all());
}

}  // namespace tabread
