// The salvage of a damaged table into a new one.
#include "tools/tabread/salvage.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "fiximp/table/field_types.h"
#include "fiximp/table/table.h"
#include "fiximp/table/table_salvage.h"
#include "platform/files/dos_file.h"
#include "platform/text/ascii.h"
#include "tools/tabread/table_source.h"

namespace tabread {
namespace {

using namespace fiximp;

constexpr int kWhole = 0, kRecordsMayBeMissing = 1, kNothingRead = 2, kNotWritten = 3;

// The new table, made at the first record (the fields are known then) and
// given each record in turn. A failure is kept in `failure`.
class NewTable {
 public:
  explicit NewTable(std::string name) : name_(std::move(name)) {}
  ~NewTable() { abandon(); }
  NewTable(const NewTable&) = delete;
  NewTable& operator=(const NewTable&) = delete;

  bool put(const TableHeader& header, std::span<const uint8_t> record) {
    if (!table_ && !make(header)) return false;
    if (appendBlankRecord(table_) > 0 && putRecordBytes(table_, record)) return true;
    failure_ = failureText();
    return false;
  }

  // Makes the table with the fields of `header`: at the first record, or
  // for a table that was whole and empty.
  bool make(const TableHeader& header) {
    std::vector<std::string> types;
    for (size_t f = 0; f < header.typeWords.size(); ++f) {
      types.push_back(typeTextOfTypeWord(header.typeWords[f]));
      if (types.back().empty()) {
        failure_ = "field " + std::to_string(f + 1) + " is of a type no table can be made with here";
        return false;
      }
    }
    table_ = createNewTable(name_, header.fieldNames, types, 0);
    if (!table_) failure_ = tableInUse() ? "another program holds it" : failureText();
    made_ = table_ != nullptr;
    return made_;
  }

  // Closes the table, which commits every record; false after a failure.
  bool finish() {
    if (table_ && closeTable(table_) != 0) {
      failure_ = failureText();
      return false;
    }
    table_ = nullptr;
    return failure_.empty();
  }

  bool made() const { return made_; }
  const std::string& failure() const { return failure_; }

 private:
  // A table made here and not finished is removed: nothing half made stays.
  void abandon() {
    if (!made_ || (failure_.empty() && !table_)) return;
    if (table_) closeTable(table_);
    table_ = nullptr;
    platform::removeFile(name_ + ".db");
  }

  std::string name_;
  TableHandle* table_ = nullptr;
  bool made_ = false;
  std::string failure_;
};

std::string blocksText(uint64_t blocks) {
  return std::to_string(blocks) + (blocks == 1 ? " block" : " blocks");
}

std::string recordsText(uint64_t records) {
  return std::to_string(records) + (records == 1 ? " record" : " records");
}

// What went wrong in reading, when nothing could be read.
std::string nothingReadText(const SalvageResult& result) {
  if (!result.headerRead) return failureText(result.code, result.problem);
  return "no block holds a record that can be read (" + blocksText(result.blocksUnread) + ")";
}

int report(const std::string& damaged, const std::string& made, const SalvageResult& result, std::ostream& out,
           std::ostream& err) {
  out << "salvaged " << recordsText(result.records) << " of table " << damaged << " into " << made;
  if (result.chainWhole) {
    out << "; the table was whole\n";
  } else {
    out << "; " << blocksText(result.blocksUnread) << " could not be read, records may be missing\n";
  }
  if (out.flush()) return result.chainWhole ? kWhole : kRecordsMayBeMissing;
  // As the listing ends: quietly when the reader of a pipe has gone.
  const int error = errno != 0 ? errno : EIO;
  if (error != EPIPE) err << "tabread: write error: " << std::strerror(error) << '\n';
  return kNotWritten;
}

// Why the damaged table could not be opened at all (code 10).
std::string unopenedText(const NamedTable& damaged) {
  if (!platform::fileExists(damaged.fileName))
    return "no table " + damaged.given + " (no file " + damaged.fileName + ")";
  if (tableInUse()) return "table " + damaged.given + " is in use by another program";
  return "cannot open table " + damaged.given + ": " + failureText();
}

// The name a new table is made under: the name given, less a ".db" in any case.
std::string newTableName(std::string given) {
  if (given.size() > 3 && platform::endsWithInAnyCase(given, ".DB")) given.resize(given.size() - 3);
  return given;
}

int salvage(const NamedTable& damaged, const std::string& made, std::ostream& out, std::ostream& err) {
  const std::string name = newTableName(made);
  if (platform::entryExists(name + ".db")) {
    err << "tabread: cannot make table " << made << ": there is a file " << name << ".db already\n";
    return kNotWritten;
  }
  NewTable copy(name);
  const SalvageResult result =
      salvageTable(damaged.fileName, [&](const TableHeader& header, std::span<const uint8_t> record) {
        return copy.put(header, record);
      });
  if (!result.headerRead && result.code == table_error::createFailed) {
    err << "tabread: " << unopenedText(damaged) << '\n';
    return kNothingRead;
  }
  if (!result.chainWhole && result.records == 0 && copy.failure().empty()) {
    err << "tabread: nothing could be read from table " << damaged.given << ": " << nothingReadText(result)
        << '\n';
    return kNothingRead;
  }
  if (result.chainWhole && !copy.made() && copy.failure().empty()) copy.make(result.header);
  if (!copy.finish()) {
    err << "tabread: cannot make table " << made << ": " << copy.failure() << '\n';
    return kNotWritten;
  }
  if (!result.chainWhole)
    err << "tabread: table " << damaged.given << " is damaged: " << failureText(result.code, result.problem)
        << '\n';
  return report(damaged.given, made, result, out, err);
}

}  // namespace

int runSalvage(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 3 || args[1].empty() || args[2].empty() || args[1][0] == '-' || args[2][0] == '-') {
    err << "usage: tabread --salvage DAMAGED NEW\n";
    return kNothingRead;
  }
  return salvage(namedTable(args[1]), args[2], out, err);
}

}  // namespace tabread
