// The SQLite connection and statements.
#include "tools/tabread/sqlite_database.h"

#include <cstring>

namespace tabread {
namespace {

constexpr int kLockWaitMilliseconds = 5000;
constexpr int kFirstVersionWithStrictTables = 3037000;

// SQLite reads a name that begins with "file:" as a URI; "./" first keeps
// such a relative name the file it names.
std::string fileNameNotUri(const std::string& path) {
  return path.rfind("file:", 0) == 0 ? "./" + path : path;
}

}  // namespace

SqliteDatabase::~SqliteDatabase() { sqlite3_close_v2(db_); }

bool SqliteDatabase::open(const std::string& path) {
  // One thread uses the connection: no mutex is taken around each call.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(fileNameNotUri(path).c_str(), &db_, flags, nullptr) != SQLITE_OK)
    return false;
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kLockWaitMilliseconds);
  return true;
}

bool SqliteDatabase::execute(const std::string& sql) {
  return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SqliteDatabase::inTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

void SqliteDatabase::rollBack() {
  if (inTransaction()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::string SqliteDatabase::errorText() const {
  if (!db_) return "out of memory";
  std::string text = sqlite3_errmsg(db_);
  // Only these failures come with the system's reason; for the others the
  // number SQLite keeps is that of an earlier failure.
  const int code = sqlite3_errcode(db_) & 0xFF;
  if (const int error = sqlite3_system_errno(db_);
      error != 0 && (code == SQLITE_IOERR || code == SQLITE_CANTOPEN))
    text += std::string(" (") + std::strerror(error) + ")";
  return text;
}

bool SqliteDatabase::hasStrictTables() {
  return sqlite3_libversion_number() >= kFirstVersionWithStrictTables;
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

bool SqliteStatement::prepare(const SqliteDatabase& database, const std::string& sql) {
  sqlite3_finalize(statement_);
  statement_ = nullptr;
  return sqlite3_prepare_v2(database.handle(), sql.c_str(), static_cast<int>(sql.size()) + 1,
                            &statement_, nullptr) == SQLITE_OK;
}

int SqliteStatement::step() { return sqlite3_step(statement_); }

void SqliteStatement::reset() { sqlite3_reset(statement_); }

}  // namespace tabread
