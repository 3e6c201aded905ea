// Runs runImport in forked children with one file call made to fail, and
// fills a table to its limit, and checks that the program ends with a
// clear message and that the table still opens and holds every record it
// held before and every record the import appended before it stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fiximp/import/import_driver.h"
#include "fiximp/import/run_flags.h"
#include "fiximp/import/source_reader.h"
#include "fiximp/shell/testing/testing_e2e.h"
#include "fiximp/spec/import_spec.h"
#include "platform/files/dos_path.h"
#include "platform/files/file_seam.h"
#include "platform/testing/faulty_file_seam.h"
#include "platform/testing/program_run.h"

namespace fiximp {
namespace {

using platform::testing::FaultyFileSeam;
using testing::Outcome;
using testing::ScratchDir;

constexpr int kFaultNeverFired = 42;

// Runs the import of `spec` in a child whose file calls go through `seam`
// (which says whether its fault fired), in `dir` as drive C:.
template <class Seam>
Outcome importWithSeam(const ScratchDir& dir, const ImportSpec& spec, Seam& seam) {
  return platform::testing::runInChild({.directory = dir.path()}, [&] {
    platform::initDrives();
    platform::ScopedFileSeam scoped(seam);
    importSpec = spec;
    batchMode = true;
    runImport(importSpec);
    std::fflush(nullptr);
    return seam.fired() ? 0 : kFaultNeverFired;
  });
}

// The same with call number `failOn` of the given kind failing.
Outcome importWithFault(const ScratchDir& dir, const ImportSpec& spec, FaultyFileSeam::Call call,
                        int failOn, int error) {
  FaultyFileSeam faulty(call, failOn, error);
  return importWithSeam(dir, spec, faulty);
}

// Lines of 20 columns and CR LF: a tag, a number, and in column 21 a mark
// when `marked`.
std::string sourceOf(int records, const char* tag, bool marked = false) {
  std::string source;
  for (int i = 0; i < records; ++i) {
    char text[64];
    std::snprintf(text, sizeof text, "%-12s%8d%s\r\n", tag, i, marked ? "x" : "");
    source += text;
  }
  return source;
}

const std::vector<testing::FieldLayout> kLayout = {{"Tag", "A12", "1", "12"},
                                                   {"Number", "N", "13", "8"}};

// The append's specification has a third field, which the two-field table
// does not have: the mark of every record is reported, after the record
// was appended. The last report's number therefore counts the records the
// import appended, whatever the moment the program was stopped.
const std::vector<testing::FieldLayout> kMarkedLayout = {
    kLayout[0], kLayout[1], {"Mark", "A1", "21", "1"}};

long lastReportedRecord(const std::string& out) {
  const std::string label = "Exception - Record: ";
  const size_t at = out.rfind(label);
  return at == std::string::npos ? 0 : std::atol(out.c_str() + at + label.size());
}

// How many records of the new source the table's CSV rows `after` hold,
// in order, behind the rows `before`; -1 when they hold anything else.
// The numbers are read as numbers: tabread shows 100000 as 1e+05.
long newRowsBehind(const std::string& before, const std::string& after) {
  if (after.compare(0, before.size(), before) != 0) return -1;
  long rows = 0;
  for (size_t at = before.size(); at < after.size(); ++rows) {
    const size_t end = after.find('\n', at);
    if (end == std::string::npos || after.compare(at, 4, "new,") != 0) return -1;
    const std::string number = after.substr(at + 4, end - at - 4);
    char* rest = nullptr;
    if (std::strtod(number.c_str(), &rest) != static_cast<double>(rows) || *rest != '\0') return -1;
    at = end + 1;
  }
  return rows;
}

constexpr long kNewRecords = 8000;  // several 64 KB runs of blocks
// Over two of the 1 MB runs that a batch import's writer thread writes.
constexpr long kNewRecordsBehind = 120000;

// A table of 300 records, and a source for an append of `newRecords`.
struct AppendFixture {
  explicit AppendFixture(long newRecords = kNewRecords) : newRecords(newRecords) {
    dir.write("OLD.TXT", sourceOf(300, "old"));
    dir.writeSpec("MAKE.SPC", testing::makeSpec("SALES", "Create", "OLD.TXT", "20", kLayout));
    EXPECT_EQ(dir.fiximp({"MAKE.SPC"}).status, 0);
    table = dir.read("SALES.db");
    before = dir.tabread({"--csv", "SALES"}).out;
    dir.write("NEW.TXT", sourceOf(static_cast<int>(newRecords), "new", true));
  }
  long newRecords;
  ScratchDir dir;
  std::string table, before;
  const ImportSpec append = testing::makeSpec("SALES", "Append", "NEW.TXT", "21", kMarkedLayout);
};

// Each write of an append import fails in turn, with a full disk and with an
// I/O error: the run stops with the table's file error, and the table read
// back holds every record it held before and every record appended before
// the stop. The larger append has its runs written behind it, and meets
// each failure later than the write.
void expectEveryFailedWriteKeepsTheTable(AppendFixture& f) {
  for (const int error : {ENOSPC, EIO}) {
    int failOn = 1;
    for (;; ++failOn) {
      SCOPED_TRACE(std::to_string(f.newRecords) + " records, " + std::strerror(error) + ", write " +
                   std::to_string(failOn));
      f.dir.write("SALES.db", f.table);
      const Outcome run = importWithFault(f.dir, f.append, FaultyFileSeam::Call::Write, failOn, error);
      if (run.status == kFaultNeverFired) break;
      EXPECT_EQ(run.status, 3) << run.err;
      EXPECT_EQ(run.err, std::string("fiximp: Table Write Error: ") + std::strerror(error) +
                             "\nAbnormal program termination\n");
      EXPECT_EQ(run.out.find("Import Complete"), std::string::npos) << "no summary claims the records";
      const long appended = lastReportedRecord(run.out);
      const Outcome after = f.dir.tabread({"--csv", "SALES"});
      EXPECT_EQ(after.status, 0) << after.err;
      const long kept = newRowsBehind(f.before, after.out);
      if (appended < f.newRecords) {
        EXPECT_EQ(kept, appended) << "a stop inside the import keeps every appended record";
      } else {
        // The last close failed after the loop: the old records stay.
        EXPECT_GE(kept, 0);
      }
      ASSERT_LT(failOn, 500) << "the import should run out of writes to fail";
    }
    EXPECT_GE(failOn - 1, 3) << "an append of " << f.newRecords << " records writes several times";
    const std::string property = error == ENOSPC ? "writes_failed_enospc" : "writes_failed_eio";
    ::testing::Test::RecordProperty(property + (f.newRecords == kNewRecords ? "" : "_behind"), failOn - 1);
  }
}

TEST(ImportFaults, EveryFailedWriteOfAnAppendKeepsTheTable) {
  for (const long newRecords : {kNewRecords, kNewRecordsBehind}) {
    AppendFixture f(newRecords);
    expectEveryFailedWriteKeepsTheTable(f);
  }
}

// Fails the Nth read of a whole source block (the table's reads are of
// other sizes), so that the source gives out in the middle of an import.
class FailingSourceRead : public platform::FileSeam {
 public:
  explicit FailingSourceRead(int failOn) : failOn_(failOn) {}
  bool fired() const { return seen_ >= failOn_; }
  ssize_t read(int fd, void* buffer, size_t count) override {
    if (count == static_cast<size_t>(kSourceBufferSize) && ++seen_ == failOn_) {
      errno = EIO;
      return -1;
    }
    return FileSeam::read(fd, buffer, count);
  }

 private:
  int failOn_;
  int seen_ = 0;
};

// A source that cannot be read after its first blocks: the program stops
// with the read error, and the table holds every record appended from the
// blocks read before, behind those it held. In the larger append the read
// fails behind one and two whole chunks of records whose fields other
// threads convert: they are appended and reported first.
TEST(ImportFaults, SourceReadFailingMidImportKeepsEveryAppendedRecord) {
  const struct {
    long newRecords;
    std::vector<int> failOn;
  } cases[] = {{kNewRecords, {2, 3, 5}}, {kNewRecordsBehind, {9, 14}}};
  for (const auto& c : cases) {
    AppendFixture f(c.newRecords);
    const std::string source = f.dir.read("NEW.TXT");
    for (const int failOn : c.failOn) {
      SCOPED_TRACE(std::to_string(c.newRecords) + " records, source read " + std::to_string(failOn));
      f.dir.write("SALES.db", f.table);
      FailingSourceRead failing(failOn);
      const Outcome run = importWithSeam(f.dir, f.append, failing);
      EXPECT_EQ(run.status, 3);
      EXPECT_EQ(run.err, "fiximp: Read Error: Input/output error\nAbnormal program termination\n");
      // Every record whose line end came in the blocks that were read.
      const std::string read = source.substr(0, static_cast<size_t>(failOn - 1) * kSourceBufferSize);
      const long complete = static_cast<long>(std::count(read.begin(), read.end(), '\r'));
      EXPECT_EQ(lastReportedRecord(run.out), complete);
      const Outcome after = f.dir.tabread({"--csv", "SALES"});
      EXPECT_EQ(after.status, 0) << after.err;
      EXPECT_EQ(newRowsBehind(f.before, after.out), complete);
    }
  }
}

// A table whose header counts as many blocks as block numbers can count
// takes records only while its last block has room: the append then ends
// in the fatal stop, and the table keeps every record appended before it.
TEST(ImportFaults, FullTableKeepsEveryAppendedRecord) {
  ScratchDir dir;
  dir.write("OLD.TXT", sourceOf(290, "old"));  // the last block keeps room for some more
  dir.writeSpec("MAKE.SPC", testing::makeSpec("SALES", "Create", "OLD.TXT", "20", kLayout));
  ASSERT_EQ(dir.fiximp({"MAKE.SPC"}).status, 0);
  testing::claimEveryBlockNumber(dir, "SALES.db");
  const std::string before = dir.tabread({"--csv", "SALES"}).out;
  dir.write("NEW.TXT", sourceOf(100, "new", true));
  dir.writeSpec("IMPORT.SPC", testing::makeSpec("SALES", "Append", "NEW.TXT", "21", kMarkedLayout));
  const Outcome run = dir.fiximp({"IMPORT.SPC"});
  EXPECT_NE(run.out.find("Fatal Error: Out of Table Range\nExecution Terminated\n"),
            std::string::npos)
      << run.out.substr(run.out.size() > 400 ? run.out.size() - 400 : 0);
  const long appended = lastReportedRecord(run.out);
  EXPECT_GT(appended, 0);
  EXPECT_LT(appended, 100);
  const Outcome after = dir.tabread({"--csv", "SALES"});
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(newRowsBehind(before, after.out), appended);
}

TEST(ImportFaults, TableThatVanishesBetweenTheTestAndTheOpen) {
  ScratchDir dir;
  dir.write("OLD.TXT", sourceOf(3, "old"));
  dir.writeSpec("MAKE.SPC", testing::makeSpec("SALES", "Create", "OLD.TXT", "20", kLayout));
  ASSERT_EQ(dir.fiximp({"MAKE.SPC"}).status, 0);
  // Opens: the source, the table in the existence test, the table again.
  const Outcome run = importWithFault(
      dir, testing::makeSpec("SALES", "Append", "OLD.TXT", "20", kLayout),
      FaultyFileSeam::Call::Open, 3, EACCES);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "Cannot open table SALES\nPress any key to continue....\n");
}

}  // namespace
}  // namespace fiximp
