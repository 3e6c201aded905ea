// An SQLite file system for tests, put in front of the system's own: it
// counts the writes to every file of a database (its journal included) and
// makes the chosen one fail as a full disk does, or ends the process right
// after it, as a kill or a crash would. While one is alive it is the
// default for every connection the process opens.
#pragma once

namespace tabread::testing {

class SqliteFaultVfs {
 public:
  enum class Fault { None, FailWrite, DieAfterWrite };
  // The exit status of a process ended after the chosen write.
  static constexpr int kDiedStatus = 86;

  // `onWrite` counts from 1; with Fault::None it is not used.
  SqliteFaultVfs(Fault fault, int onWrite);
  ~SqliteFaultVfs();
  SqliteFaultVfs(const SqliteFaultVfs&) = delete;
  SqliteFaultVfs& operator=(const SqliteFaultVfs&) = delete;

  int writesSeen() const;
};

}  // namespace tabread::testing
