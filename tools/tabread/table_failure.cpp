// Table names and failure texts of tabread.
#include "tools/tabread/table_failure.h"

#include <cerrno>
#include <cstring>

#include "fiximp/table/table.h"
#include "platform/ascii.h"

namespace tabread {
namespace {

using namespace fiximp;

// Codes the library gives when the system refused an open, read, seek,
// write or close; with no problem of the bytes noted, errno says why.
bool systemFailureCode(int code) {
  using namespace table_error;
  return code == unlinkFailed || code == lseekFailed || code == createFailed ||
         code == headerRead || code == headerWrite || code == closeFailed ||
         code == seekOrigin || code == blockRead || code == blockWrite;
}

}  // namespace

std::string tableName(std::string path) {
  if (path.size() > 3 && platform::endsWithInAnyCase(path, ".DB")) path.resize(path.size() - 3);
  return path;
}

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

std::string failureText(std::string reason) { return failureText(lastTableError, reason); }

}  // namespace tabread
