// tabread: opens a table through the table library and lists it.
#include "tools/tabread/tabread.h"

#include "fiximp/table/field_encoding.h"
#include "fiximp/table/table.h"
#include "fiximp/table/table_reading.h"
#include "platform/dos_file.h"
#include "tools/tabread/listing.h"

namespace tabread {
namespace {

using namespace fiximp;

constexpr int kShown = 0, kUnreadable = 1, kUsage = 2;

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

// The table name: the path as given, less a ".db" in any case.
std::string tableName(std::string path) {
  if (path.size() > 3) {
    std::string end = path.substr(path.size() - 3);
    for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (end == ".db") path.resize(path.size() - 3);
  }
  return path;
}

// "unable to read (code 18): a block number is beyond the table's blocks"
std::string failureText() {
  std::string text = tableErrorText() + " (code " + std::to_string(lastTableError) + ")";
  if (!tableProblemText().empty()) text += ": " + tableProblemText();
  return text;
}

std::vector<std::string> recordTexts(const TableHandle* table, const TableHeader& header) {
  std::vector<std::string> texts;
  for (int f = 1; f <= header.fieldCount; ++f)
    texts.push_back(
        decodeFieldText(header.typeWords[static_cast<size_t>(f - 1)], fieldBytes(table, f)));
  return texts;
}

// Lists every record; false (with the reason on err) if the chain breaks.
bool listRecords(TableHandle* table, const Options& options, std::ostream& out, std::ostream& err) {
  const TableHeader& header = *tableHeaderOf(table);
  if (options.csv) {
    printCsvLine(header.fieldNames, out);
  } else {
    printColumnTitles(header, out);
  }
  for (unsigned long number = 1; number <= header.recordCount; ++number) {
    if (number > 1 && seekRecord(table, 1, seekFromCurrent) < 0) {
      err << "tabread: table " << options.table << " is damaged at record " << number << ": "
          << failureText() << '\n';
      return false;
    }
    std::vector<std::string> texts = recordTexts(table, header);
    if (options.csv) {
      printCsvLine(texts, out);
    } else {
      printRecord(header, number, texts, out);
    }
  }
  return true;
}

}  // namespace

int runTabread(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options options;
  if (!parseArgs(args, options)) {
    err << "usage: tabread [--csv] TABLE\n";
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
  bool listed = listRecords(table, options, out, err);
  closeTable(table);
  return listed ? kShown : kUnreadable;
}

}  // namespace tabread
