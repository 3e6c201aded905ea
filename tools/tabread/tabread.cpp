// tabread: opens a table through the table library and lists it.
#include "tools/tabread/tabread.h"

#include <cerrno>
#include <cstring>

#include "fiximp/table/field_encoding.h"
#include "fiximp/table/table.h"
#include "fiximp/table/table_reading.h"
#include "platform/dos_file.h"
#include "platform/front_door.h"
#include "tools/tabread/listing.h"
#include "tools/tabread/salvage.h"
#include "tools/tabread/table_failure.h"

namespace tabread {
namespace {

using namespace fiximp;

constexpr int kShown = 0, kUnreadable = 1, kUsage = 2, kOutputFailed = 3;

constexpr const char* kUsageText = "usage: tabread [--csv] TABLE\n";
constexpr const char* kHelpText =
    "       tabread --salvage DAMAGED NEW\n"
    "Prints a table's header and its records, one line each; with --csv, a line of\n"
    "field names and then one CSV line per record. TABLE may end in .db.\n"
    "Exit status: 0 listed, 1 the table is missing or damaged, 2 usage,\n"
    "3 the listing could not be written.\n"
    "--salvage copies every readable record of the damaged table DAMAGED into a\n"
    "new table NEW and says how many; exit status 0 the table was whole, 1 records\n"
    "may be missing, 2 nothing could be read, 3 NEW could not be made.\n";

struct Options {
  bool csv = false;
  std::string table;
};

bool parseArgs(const std::vector<std::string>& args, Options& options) {
  for (const std::string& arg : args) {
    if (arg == "--csv" && !options.csv) {
      options.csv = true;
    } else if (options.table.empty() && !arg.empty() && arg[0] != '-') {
      options.table = arg;
    } else {
      return false;
    }
  }
  return !options.table.empty();
}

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

// Standard output that fails ends the listing: nothing more can reach it.
int outputFailed(std::ostream& err) {
  err << "tabread: write error: " << std::strerror(errno != 0 ? errno : EIO) << '\n';
  return kOutputFailed;
}

int flushed(std::ostream& out, std::ostream& err, int status) {
  return out.flush() ? status : outputFailed(err);
}

std::vector<std::string> recordTexts(const TableHandle* table, const TableHeader& header) {
  std::vector<std::string> texts;
  for (int f = 1; f <= header.fieldCount; ++f)
    texts.push_back(
        decodeFieldText(header.typeWords[static_cast<size_t>(f - 1)], fieldBytes(table, f)));
  return texts;
}

// Lists every record: kShown, or kUnreadable (with the reason on err) if
// the chain breaks, or kOutputFailed.
int listRecords(TableHandle* table, const Options& options, std::ostream& out, std::ostream& err) {
  const TableHeader& header = *tableHeaderOf(table);
  if (options.csv) {
    printCsvLine(header.fieldNames, out);
  } else {
    printColumnTitles(header, out);
  }
  for (unsigned long number = 1; number <= header.recordCount; ++number) {
    if (!out) return outputFailed(err);
    if (number > 1 && seekRecord(table, 1, seekFromCurrent) < 0) {
      err << "tabread: table " << options.table << " is damaged at record " << number << ": "
          << walkFailureText(header) << '\n';
      return kUnreadable;
    }
    std::vector<std::string> texts = recordTexts(table, header);
    if (options.csv) {
      printCsvLine(texts, out);
    } else {
      printRecord(header, number, texts, out);
    }
  }
  return out ? kShown : outputFailed(err);
}

// --help and --version: the usage and a few lines, or the version.
int answerFrontDoor(platform::FrontDoor door, std::ostream& out, std::ostream& err) {
  if (door == platform::FrontDoor::Help)
    out << kUsageText << kHelpText;
  else
    out << platform::versionText("tabread");
  return flushed(out, err, kShown);
}

}  // namespace

int runTabread(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (const platform::FrontDoor door = platform::frontDoorOf(args);
      door != platform::FrontDoor::None)
    return answerFrontDoor(door, out, err);
  if (!args.empty() && args[0] == "--salvage") return runSalvage(args, out, err);
  Options options;
  if (!parseArgs(args, options)) {
    err << kUsageText;
    return kUsage;
  }
  std::string name = tableName(options.table);
  if (!platform::fileExists(name + ".db")) {
    err << "tabread: no table " << options.table << " (no file " << name << ".db)\n";
    return kUnreadable;
  }
  TableHandle* table = openTableForReading(name);
  if (!table && tableInUse()) {
    err << "tabread: table " << options.table << " is in use by another program\n";
    return kUnreadable;
  }
  if (!table) {
    err << "tabread: cannot open table " << options.table << ": " << failureText() << '\n';
    return kUnreadable;
  }
  if (!options.csv) printSummary(*tableHeaderOf(table), out);
  const int status = listRecords(table, options, out, err);
  closeTable(table);
  return status == kShown ? flushed(out, err, status) : status;
}

}  // namespace tabread
