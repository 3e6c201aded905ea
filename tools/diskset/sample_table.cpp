#include "tools/diskset/sample_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "fiximp/table/table.h"
#include "fiximp/table/table_reading.h"
#include "platform/files/dos_path.h"
#include "platform/files/file_time.h"
#include "tools/diskset/host_files.h"
#include "tools/diskset/primary_index.h"

namespace diskset {
namespace {

// The library names a table by a DOS path, and the header keeps that name:
// a table made as "ORDERS" in the working directory carries ORDERS alone,
// wherever the disk is built. Drive C: is the working directory when no
// drive map says otherwise.
class InDirectory {
 public:
  explicit InDirectory(const std::filesystem::path& directory)
      : saved_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    entered_ = saved_ >= 0 && ::chdir(directory.c_str()) == 0;
    ::unsetenv("DOS_DRIVES");
    platform::initDrives();
  }
  ~InDirectory() {
    if (saved_ >= 0) {
      if (::fchdir(saved_) != 0) std::abort();  // nothing after this could name a file safely
      ::close(saved_);
    }
    platform::initDrives();
  }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;
  bool entered() const { return entered_; }

 private:
  int saved_;
  bool entered_ = false;
};

// The table library reads the time of day for the stamp of a new table.
platform::LocalTime tableClockTime;
platform::LocalTime tableClock() { return tableClockTime; }

class ClockAt {
 public:
  explicit ClockAt(const platform::LocalTime& time) {
    tableClockTime = time;
    platform::setClockForTesting(tableClock);
  }
  ~ClockAt() { platform::setClockForTesting(nullptr); }
  ClockAt(const ClockAt&) = delete;
  ClockAt& operator=(const ClockAt&) = delete;
};

std::string tableProblem(const std::string& name) {
  return name + ".DB: " + fiximp::tableErrorText() + " (table error " +
         std::to_string(fiximp::lastTableError) + ")";
}

// Appends the records; "" or the first value the table does not take.
std::string appendRecords(fiximp::TableHandle* table, const TableDescription& d) {
  for (size_t r = 0; r < d.records.size(); ++r) {
    if (fiximp::appendBlankRecord(table) < 0) return "cannot append";
    const std::vector<std::string>& values = d.records[r];
    for (size_t f = 0; f < values.size(); ++f) {
      if (values[f].empty() || fiximp::putFieldText(table, static_cast<int>(f + 1), values[f])) continue;
      return "record " + std::to_string(r + 1) + ": \"" + values[f] + "\" is not a value of field " +
             d.fieldNames[f] + " (" + d.fieldTypes[f] + ")";
    }
  }
  return "";
}

// Makes the table file in the working directory; its stamp, or a problem.
std::string makeTable(const std::string& name, const TableDescription& d, uint8_t& stamp) {
  fiximp::TableHandle* table = fiximp::createNewTable(name, d.fieldNames, d.fieldTypes, 0);
  if (!table) return tableProblem(name);
  stamp = fiximp::tableHeaderOf(table)->tableStamp;
  std::string problem = appendRecords(table, d);
  if (!problem.empty()) problem = name + ".table: " + problem;
  if (fiximp::closeTable(table) != 0 && problem.empty()) problem = tableProblem(name);
  return problem;
}

// The library names the file NAME.db; on the disk it is NAME.DB like its index.
std::string renameToCapitals(const std::filesystem::path& directory, const std::string& name) {
  std::error_code error;
  std::filesystem::rename(directory / (name + ".db"), directory / (name + ".DB"), error);
  return error ? name + ".DB: " + error.message() : "";
}

}  // namespace

std::string writeSampleTable(const std::filesystem::path& directory, const std::string& name,
                             const TableDescription& description,
                             const platform::LocalTime& createdAt) {
  uint8_t stamp = 0;
  {
    InDirectory inside(directory);
    if (!inside.entered()) return directory.string() + ": cannot be entered";
    ClockAt clock(createdAt);
    if (std::string problem = makeTable(name, description, stamp); !problem.empty()) return problem;
  }
  if (std::string problem = renameToCapitals(directory, name); !problem.empty()) return problem;
  const int64_t time = platform::fromLocalTime(createdAt).seconds;
  std::vector<std::filesystem::path> written = {directory / (name + ".DB")};
  if (description.index) {
    written.push_back(directory / (name + ".PX"));
    if (std::string problem = writePrimaryIndex(written.back(), stamp); !problem.empty()) return problem;
  }
  for (const auto& file : written) {
    if (!setModificationTime(file, time)) return file.string() + ": " + std::strerror(errno);
  }
  return "";
}

}  // namespace diskset
