/*
 * Reads a saved report in full, then sums its files again one by one and writes a line for each
 * that does not match. readList gives either the listed files or a problem, and a problem ends the
 * check before any file is opened. problemWith turns one listed file into a phrase, empty for a
 * match, and checkReport derives the exit status from these phrases.
 */
#include "korve/report_check.h"

#include <cerrno>
#include <string>

#include "platform/checksums/checksum_report.h"
#include "platform/checksums/file_sum.h"
#include "platform/files/dos_file.h"
#include "platform/files/host_path.h"
#include "platform/files/plain_name.h"
#include "platform/text/printable_text.h"

namespace korve {
namespace {

std::string figuresText(std::string_view digits, int64_t length) {
  return "cyclic sum " + std::string(digits) + ", length " + std::to_string(length);
}

// What is wrong with one listed file, or "" when it matches.
std::string problemWith(const platform::ListedFile& listed, platform::SumBlock& buffer) {
  // Must stay ahead of sumFile: the name comes from the list and must not be opened until it has
  // passed.
  if (!platform::isPlainRelativePath(listed.name)) return "not a file name below this directory";
  if (!listed.summed) return "listed without a cyclic sum";
  const platform::FileSum found = platform::sumFile(listed.name, buffer.bytes);
  switch (found.outcome) {
    case platform::SumOutcome::CannotOpen:
      // errno still holds the reason left by sumFile, so no other call may come between them.
      return errno == ENOENT ? "missing" : "cannot be opened: " + platform::lastErrorText();
    case platform::SumOutcome::ReadFailed:
      return "cannot be read: " + platform::lastErrorText();
    case platform::SumOutcome::Summed:
      break;
  }
  if (platform::figuresMatch(listed, found.figures)) return "";
  return "differs: " + figuresText(platform::sumDigits(found.figures.sum), found.figures.length) +
         " (listed: " + figuresText(listed.digits, listed.length) + ")";
}

// The list is named as KORVE's files are; the names in it are DOS names
// below the working directory.
platform::ReadReport readList(std::string_view list) {
  const int fd = platform::openFile(platform::fileServicePath(list), platform::OpenMode::Read);
  if (fd < 0) return {{}, platform::lastErrorText()};
  // The report is complete once this returns, so the file can be closed before the listed files
  // are summed.
  platform::ReadReport report = platform::readChecksumReportFrom(fd);
  platform::closeFile(fd);
  return report;
}

}  // namespace

int checkReport(std::string_view list, ReportSink& out, ReportSink& diagnostics) {
  const platform::ReadReport report = readList(list);
  if (!report.problem.empty()) {
    diagnostics.write("KORVE: " + platform::printableText(list) + ": " + report.problem + "\n");
    return kExitListUnreadable;
  }
  platform::SumBlock buffer;
  int status = kExitAllMatch;
  for (const platform::ListedFile& listed : report.files) {
    const std::string problem = problemWith(listed, buffer);
    if (problem.empty()) continue;
    status = kExitSomeDiffer;
    // Names are made printable here because a list may hold control characters.
    if (!out.write(platform::printableText(listed.name) + ": " + problem + "\n")) {
      diagnostics.write("KORVE: write error: " + out.failureText() + "\n");
      // Has the value 2, the same as kExitOutputFailed.
      return kExitListUnreadable;
    }
  }
  return status;
}

}  // namespace korve
