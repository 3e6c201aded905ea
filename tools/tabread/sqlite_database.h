// A connection to an SQLite database and its prepared statements, released
// on every way out, with SQLite's failures as texts for the user. The one
// place tabread calls the SQLite library, with sqlite_columns.cpp.
#pragma once

#include <sqlite3.h>

#include <string>

namespace tabread {

class SqliteDatabase {
 public:
  SqliteDatabase() = default;
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;
  ~SqliteDatabase();

  // Opens the database file at `path`, a file name as the user gave it
  // (never taken as a URI), creating an empty one where there is none.
  // Another program's lock is waited for a few seconds before a statement
  // fails with "database is locked".
  bool open(const std::string& path);
  sqlite3* handle() const { return db_; }

  // Runs statements that give no rows; false on the first that fails.
  bool execute(const std::string& sql);
  // Whether a transaction is open (SQLite ends one itself after some
  // failures, such as a full disk).
  bool inTransaction() const;
  // Rolls back the open transaction, if any.
  void rollBack();

  // The last failure: SQLite's text, then the system's reason where there
  // is one ("database or disk is full (No space left on device)").
  std::string errorText() const;

  // Whether this SQLite has STRICT tables (3.37 and later).
  static bool hasStrictTables();

 private:
  sqlite3* db_ = nullptr;
};

class SqliteStatement {
 public:
  SqliteStatement() = default;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  ~SqliteStatement();

  bool prepare(const SqliteDatabase& database, const std::string& sql);
  sqlite3_stmt* handle() const { return statement_; }
  // SQLITE_ROW, SQLITE_DONE or the failure's code.
  int step();
  // Makes the statement ready to run again, its parameters kept.
  void reset();

 private:
  sqlite3_stmt* statement_ = nullptr;
};

}  // namespace tabread
