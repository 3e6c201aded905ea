// tabread: reads its command line and runs the mode it names.
#include "tools/tabread/tabread.h"

#include <cerrno>
#include <cstring>

#include "fiximp/table/table_reading.h"
#include "platform/process/front_door.h"
#include "tools/tabread/exit_status.h"
#include "tools/tabread/listing.h"
#include "tools/tabread/options.h"
#include "tools/tabread/record_texts.h"
#include "tools/tabread/salvage.h"
#include "tools/tabread/sqlite_export.h"
#include "tools/tabread/table_source.h"

namespace tabread {
namespace {

using namespace fiximp;

constexpr const char* kHelpText =
    "Prints a table's header and its records, one line each; with --csv, a line of\n"
    "field names and then one CSV line per record. With --sqlite, writes each TABLE\n"
    "into the SQLite database DATABASE as a table of the same name (--replace: one\n"
    "that is there already). TABLE may end in .db. Text is shown as code page 437\n"
    "unless --encoding says latin1 or utf-8.\n"
    "Exit status: 0 done, 1 a table is missing or damaged or its name is taken in\n"
    "the database, 2 usage, 3 the listing or the database could not be written.\n"
    "tabread --salvage DAMAGED NEW copies every readable record of a damaged table\n"
    "into a new table NEW: status 0 the table was whole, 1 records may be missing,\n"
    "2 nothing could be read, 3 NEW could not be made.\n";

// Standard output that fails ends the listing: nothing more can reach it.
// A pipe whose reader is gone ends it without a word, as the system's own
// tools end (`tabread SALES | head`); any other failure is said.
int outputFailed(std::ostream& err) {
  const int error = errno != 0 ? errno : EIO;
  if (error != EPIPE) err << "tabread: write error: " << std::strerror(error) << '\n';
  return exit_status::notWritten;
}

int flushed(std::ostream& out, std::ostream& err, int status) {
  return out.flush() ? status : outputFailed(err);
}

// Lists every record after the column titles (or the CSV line of names):
// done, refused (with the reason on err) if the chain breaks, or notWritten.
int listRecords(TableHandle* table, const NamedTable& named, const Options& options,
                std::ostream& out, std::ostream& err) {
  const TableHeader& header = *tableHeaderOf(table);
  const PlainListing listing(header, options.encoding);
  const bool csv = options.mode == Mode::Csv;
  if (csv) {
    printCsvLine(listing.fieldNames(), out);
  } else {
    listing.printSummary(out);
    listing.printColumnTitles(out);
  }
  for (unsigned long number = 1; number <= header.recordCount; ++number) {
    if (!out) return outputFailed(err);
    if (number > 1 && !stepToRecord(table, named, number, err)) return exit_status::refused;
    const std::vector<std::string> texts = shownRecordTexts(table, header, options.encoding);
    if (csv) {
      printCsvLine(texts, out);
    } else {
      listing.printRecord(number, texts, out);
    }
  }
  return flushed(out, err, exit_status::done);
}

int listTable(const Options& options, std::ostream& out, std::ostream& err) {
  const NamedTable named = namedTable(options.tables.front());
  TableHandle* table = openNamedTable(named, err);
  if (!table) return exit_status::refused;
  const int status = listRecords(table, named, options, out, err);
  closeTable(table);
  return status;
}

// --help and --version: the usage and a few lines, or the version.
int answerFrontDoor(platform::FrontDoor door, std::ostream& out, std::ostream& err) {
  if (door == platform::FrontDoor::Help)
    out << kUsageText << kHelpText;
  else
    out << platform::versionText("tabread");
  return flushed(out, err, exit_status::done);
}

}  // namespace

int runTabread(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (const platform::FrontDoor door = platform::frontDoorOf(args);
      door != platform::FrontDoor::None)
    return answerFrontDoor(door, out, err);
  if (!args.empty() && args[0] == "--salvage") return runSalvage(args, out, err);
  const ParsedOptions parsed = parseOptions(args);
  if (!parsed.options) {
    if (!parsed.problem.empty()) err << "tabread: " << parsed.problem << '\n';
    err << kUsageText;
    return exit_status::usage;
  }
  switch (parsed.options->mode) {
    case Mode::Listing:
    case Mode::Csv: return listTable(*parsed.options, out, err);
    case Mode::Sqlite: return exportToSqlite(*parsed.options, err);
  }
  return exit_status::usage;
}

}  // namespace tabread
