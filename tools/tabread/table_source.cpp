// Opening the tables named on the command line, and walking their records.
#include "tools/tabread/table_source.h"

#include <cerrno>
#include <cstring>

#include "fiximp/table/table.h"
#include "fiximp/table/table_reading.h"
#include "platform/files/dos_file.h"
#include "platform/files/host_path.h"
#include "platform/text/ascii.h"

namespace tabread {
namespace {

using namespace fiximp;

constexpr std::string_view kTableEnding = ".DB";

// Codes the library gives when the system refused an open, read, seek,
// write or close; with no problem of the bytes noted, errno says why.
bool systemFailureCode(int code) {
  using namespace table_error;
  return code == unlinkFailed || code == lseekFailed || code == createFailed ||
         code == headerRead || code == headerWrite || code == closeFailed || code == seekOrigin ||
         code == blockRead || code == blockWrite;
}

}  // namespace

std::string failureReason() {
  if (!tableProblemText().empty()) return tableProblemText();
  if (systemFailureCode(lastTableError) && errno != 0) return std::strerror(errno);
  return "";
}

std::string failureText(int code, const std::string& reason) {
  const std::string number = "table error " + std::to_string(code);
  if (reason.empty()) return tableErrorText(code) + " (" + number + ")";
  return reason + " (" + number + ": " + tableErrorText(code) + ")";
}

std::string failureText(const std::string& reason) { return failureText(lastTableError, reason); }

namespace {

// A step to the next record fails without a problem of its own bytes when
// the chain of blocks holds fewer records than the header counts.
std::string walkFailureText(const TableHeader& header) {
  std::string reason = failureReason();
  const int code = lastTableError;
  if (reason.empty() && (code == table_error::seekInEmpty || code == table_error::seekAfterEnd ||
                         code == table_error::seekBeforeBegin))
    reason = "its blocks end before the " + std::to_string(header.recordCount) +
             " records its header counts";
  return failureText(reason);
}

bool endsInTableEnding(std::string_view name) {
  return name.size() > kTableEnding.size() && platform::endsWithInAnyCase(name, kTableEnding);
}

// The last part of a DOS or host path: behind its last '/', '\' or drive.
std::string_view lastPart(std::string_view path) {
  const size_t cut = path.find_last_of("/\\:");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace

NamedTable namedTable(const std::string& given) {
  const bool ended = endsInTableEnding(given);
  std::string_view base = lastPart(given);
  if (endsInTableEnding(base)) base.remove_suffix(kTableEnding.size());
  return {given, ended ? given : given + ".db", std::string(base)};
}

TableHandle* openNamedTable(const NamedTable& table, std::ostream& err) {
  // A name that holds a '/' is a path of this system, "../SALES.db" the
  // parent directory's table; other names are DOS paths.
  const std::string path = platform::fileServicePath(table.fileName);
  if (!platform::fileExists(path)) {
    err << "tabread: no table " << table.given << " (no file " << table.fileName << ")\n";
    return nullptr;
  }
  TableHandle* handle = openTableFileForReading(path);
  if (!handle && tableInUse()) {
    err << "tabread: table " << table.given << " is in use by another program\n";
  } else if (!handle) {
    err << "tabread: cannot open table " << table.given << ": " << failureText() << '\n';
    // A damaged table still holds what its sound blocks hold.
    if (!tableProblemText().empty())
      err << "tabread: its readable records can be copied into a new table: tabread --salvage "
          << table.given << " NEW\n";
  }
  return handle;
}

bool stepToRecord(TableHandle* handle, const NamedTable& table, unsigned long number,
                  std::ostream& err) {
  if (seekRecord(handle, 1, seekFromCurrent) >= 0) return true;
  err << "tabread: table " << table.given << " is damaged at record " << number << ": "
      << walkFailureText(*tableHeaderOf(handle)) << '\n';
  return false;
}

}  // namespace tabread
