// The test file system: a shim over the default VFS whose files forward
// every call to the real file behind them, but count the writes.
#include "tools/tabread/sqlite_fault_vfs.h"

#include <sqlite3.h>
#include <unistd.h>

namespace tabread::testing {
namespace {

// Makes a chosen SQLite write fail, or ends the process just after it, so that tests can see what
// a database looks like afterwards. The constructor registers a changed copy of the default VFS as
// the new default. Files opened through it carry the shim's method table, which hands calls to the
// real file stored behind each shim file. The write count and the chosen fault sit in one global
// state, so writes to all these files are numbered together.
struct State {
  sqlite3_vfs* real = nullptr;
  sqlite3_vfs shim{};
  SqliteFaultVfs::Fault fault = SqliteFaultVfs::Fault::None;
  int onWrite = 0;
  int writes = 0;
};
State state;

// A file of the shim: its own methods, then the real file's bytes.
struct ShimFile {
  // Must stay the first member: SQLite hands back a sqlite3_file pointer, which realOf casts to
  // ShimFile.
  sqlite3_file base;
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
sqlite3_file* realOf(sqlite3_file* file) { return reinterpret_cast<ShimFile*>(file)->real(); }

int shimWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  // Counted before comparing, so the first write is 1; onWrite 3 lets two pass and picks the
  // third.
  const bool chosen = ++state.writes == state.onWrite;
  // Returns before the real write, so none of the data reaches the file; later writes go through
  // again.
  if (chosen && state.fault == SqliteFaultVfs::Fault::FailWrite) return SQLITE_FULL;
  sqlite3_file* real = realOf(file);
  const int code = real->pMethods->xWrite(real, data, amount, offset);
  // The real write has already run, and _exit skips destructors and exit handlers, so SQLite gets
  // no chance to roll back or tidy its journal.
  if (chosen && state.fault == SqliteFaultVfs::Fault::DieAfterWrite)
    ::_exit(SqliteFaultVfs::kDiedStatus);
  return code;
}

int shimClose(sqlite3_file* file) {
  sqlite3_file* real = realOf(file);
  return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}

// The calls that are passed on unchanged.
int shimRead(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
  return realOf(f)->pMethods->xRead(realOf(f), data, amount, offset);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
  return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int shimSync(sqlite3_file* f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); }
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) {
  return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int shimLock(sqlite3_file* f, int lock) { return realOf(f)->pMethods->xLock(realOf(f), lock); }
int shimUnlock(sqlite3_file* f, int lock) { return realOf(f)->pMethods->xUnlock(realOf(f), lock); }
int shimCheckReservedLock(sqlite3_file* f, int* out) {
  return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int shimFileControl(sqlite3_file* f, int op, void* arg) {
  return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int shimSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int shimDeviceCharacteristics(sqlite3_file* f) {
  return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}

// Version 1: no shared memory and no memory mapping, so the databases of
// the tests keep their rollback journal and every write goes through here.
const sqlite3_io_methods kShimMethods = {
    .iVersion = 1,
    .xClose = shimClose,
    .xRead = shimRead,
    .xWrite = shimWrite,
    .xTruncate = shimTruncate,
    .xSync = shimSync,
    .xFileSize = shimFileSize,
    .xLock = shimLock,
    .xUnlock = shimUnlock,
    .xCheckReservedLock = shimCheckReservedLock,
    .xFileControl = shimFileControl,
    .xSectorSize = shimSectorSize,
    .xDeviceCharacteristics = shimDeviceCharacteristics,
    .xShmMap = nullptr,
    .xShmLock = nullptr,
    .xShmBarrier = nullptr,
    .xShmUnmap = nullptr,
    .xFetch = nullptr,
    .xUnfetch = nullptr,
};

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* shim = reinterpret_cast<ShimFile*>(file);
  shim->base.pMethods = nullptr;
  const int code = state.real->xOpen(state.real, name, shim->real(), flags, outFlags);
  // Decided by the real file's methods, not by the code: SQLite closes a file whose methods are
  // set even when its open failed, and shimClose must then pass that on.
  if (shim->real()->pMethods) shim->base.pMethods = &kShimMethods;
  return code;
}

}  // namespace

SqliteFaultVfs::SqliteFaultVfs(Fault fault, int onWrite) {
  // Looked up before registering; with another instance alive this would find the shim itself, and
  // opens would call themselves without end.
  state.real = sqlite3_vfs_find(nullptr);
  state.shim = *state.real;
  state.shim.zName = "tabread-fault";
  // SQLite allocates this many bytes per file, so it has to cover both parts.
  state.shim.szOsFile = static_cast<int>(sizeof(ShimFile)) + state.real->szOsFile;
  state.shim.xOpen = shimOpen;
  state.fault = fault;
  state.onWrite = onWrite;
  state.writes = 0;
  sqlite3_vfs_register(&state.shim, 1);
}

SqliteFaultVfs::~SqliteFaultVfs() {
  sqlite3_vfs_unregister(&state.shim);
  // Files still open keep the shim's methods, so their writes are still counted but no longer
  // fail.
  state.fault = Fault::None;
}

int SqliteFaultVfs::writesSeen() const { return state.writes; }

}  // namespace tabread::testing
