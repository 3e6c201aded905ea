// fiximp --check: every batch case the import's end-to-end tests run, first
// as a dry run and then as the import itself in the same directory. The dry
// run must leave every file as it was and say what the import then says:
// the same standard output, standard error, printout and exit status.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fiximp/shell/testing/testing_e2e.h"
#include "fiximp/spec/spec_file_format.h"

namespace fiximp {
namespace {

namespace fs = std::filesystem;
using testing::FieldLayout;
using testing::makeSpec;
using testing::Outcome;
using testing::Output;
using testing::ScratchDir;

// Start and width of each field, without gaps: 1 to 10, 11 to 19, 20 to 29 and 30 to 33, so a
// record is 33 characters long. line() and the default record length of specOf() depend on these
// numbers.
const std::vector<FieldLayout> kFields = {
    {"Name", "A10", "1", "10"}, {"Amount", "$", "11", "9"},
    {"Day", "D", "20", "10"},   {"Qty", "s", "30", "4"},
};

// One record in the layout of kFields: 10 + 9 + 10 + 4 = 33 characters and the line end. The
// widths are minimums, so a longer value would push the fields after it out of their columns.
std::string line(const char* name, const char* amount, const char* day, const char* qty) {
  char text[80];
  std::snprintf(text, sizeof text, "%-10s%9s%-10s%4s\r\n", name, amount, day, qty);
  return text;
}

ImportSpec specOf(const char* table, const char* action, const char* source,
                  const char* recordLength = "33", const std::vector<FieldLayout>& fields = kFields) {
  return makeSpec(table, action, source, recordLength, fields);
}

// No expected messages are written down for these records; the test only asks that both runs
// report them alike.
const std::string kBadSource = line("Good", "1.50", "12/25/90", "1") +
                               line("BadAmount", "(12.00)", "12/25/90", "2") +
                               line("BadDate", "3", "1/5/90", "3") +
                               line("Rewritten", "4", "13/01/90", "12.0");

using Prepare = std::function<void(const ScratchDir&)>;

// IMPORT.SPC for `spec`, and its source file.
Prepare importOf(const ImportSpec& spec, const std::string& source) {
  // Spec and source are captured by value because the arguments are mostly temporaries, gone by
  // the time the test calls the result.
  return [spec, source](const ScratchDir& dir) {
    dir.writeSpec("IMPORT.SPC", spec);
    // The source file is left out only for an empty source named NONE.TXT. An empty source under
    // another name becomes an empty file, which is a case of its own.
    if (!source.empty() || spec.sourceFileName.view() != "NONE.TXT")
      dir.write(spec.sourceFileName.c_str(), source);
  };
}

// The table SALES (fields `fields`, records from `source`) made by a real
// import first.
Prepare withTable(Prepare then, const std::vector<FieldLayout>& fields = kFields,
                  const std::string& source = line("Kept", "9", "1/02/90", "7")) {
  return [then, fields, source](const ScratchDir& dir) {
    // MAKE.SPC and OLD.TXT are names the wrapped step does not use, so both steps can work in one
    // directory.
    dir.writeSpec("MAKE.SPC", specOf("SALES", "Create", "OLD.TXT", "33", fields));
    dir.write("OLD.TXT", source);
    // A failed ASSERT returns from this lambda only, so `then` is skipped while the calling test
    // goes on.
    ASSERT_EQ(dir.fiximp({"MAKE.SPC"}).status, 0);
    then(dir);
  };
}

Prepare withFile(const char* name, std::string bytes, Prepare then) {
  // `name` is kept as a pointer and must outlive the result, as a string literal does; the bytes
  // are copied.
  return [name, bytes, then](const ScratchDir& dir) {
    dir.write(name, bytes);
    then(dir);
  };
}

Prepare withLink(const char* name, const char* target, Prepare then) {
  return [name, target, then](const ScratchDir& dir) {
    // The target is stored as written and need not exist. No case makes ELSEWHERE.db beforehand,
    // so a dry run that wrote through the link would show up as a new entry in the snapshot.
    fs::create_symlink(target, dir.path() / name);
    then(dir);
  };
}

// Every entry of the directory: a file's bytes, a link's target, a directory.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  // The map sorts by name, so the unspecified order of the directory walk cannot make two
  // snapshots differ.
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).string();
    // Links are tested first because is_directory() follows them and would report a link to a
    // directory as a directory.
    if (entry.is_symlink())
      entries[name] = "link to " + fs::read_symlink(entry.path()).string();
    else if (entry.is_directory())
      entries[name] = "directory";
    else
      entries[name] = "file " + [&] {
        std::string bytes;
        if (FILE* file = std::fopen(entry.path().c_str(), "rb")) {
          char buffer[4096];
          size_t got;
          while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
          std::fclose(file);
        }
        return bytes;
      }();
  }
  return entries;
}

struct CheckCase {
  // Also a key: fillTable() picks its case by this text, so the two must be changed together.
  const char* name;
  Prepare prepare;
  // Without --check, which the test puts in front for the dry run. A case that sets a later member
  // has to repeat this default, since the members are given by position.
  std::vector<std::string> args{"IMPORT.SPC"};  // the batch command line
  Output output = Output::Collected;
  bool tableHeld = false;  // another program holds SALES.db (a reader's lock)
};

std::vector<CheckCase> batchCases() {
  const std::string one = line("New", "1", "", "");
  // Three lines, the middle one empty.
  const std::string three = line("Smith", "$1,234.50", "12/25/90", "3") + "\r\n" +
                            line("  Jones", "-7", "1990-01-31", "+12");
  const std::vector<uint8_t> spec = encodeSpecFile(specOf("SALES", "Create", "SALES.TXT"));
  std::string badCount(spec.begin(), spec.end());
  // The count of field specs becomes 9 while the file still carries the four of kFields.
  badCount[8 + 4] = '9';
  // Without its last 8 bytes the file ends before the encoded spec does.
  const std::string cut(spec.begin(), spec.end() - 8);
  // Two fields of ten characters, hence the record length of 20 in the case that uses them.
  const std::vector<FieldLayout> texts = {{"CountText", "A10", "1", "10"},
                                          {"PriceText", "A10", "11", "10"}};
  // In nested steps the outer one runs first: withTable makes SALES, then importOf writes the
  // files of the run under test. The string with a NUL is built with its length, 5, or it would
  // end at "Sm". The table for "table full" is made from an empty source, and fillTable() does the
  // rest.
  return {
      {"create", importOf(specOf("SALES", "Create", "SALES.TXT"), three)},
      {"append in any case", withTable(importOf(specOf("SALES", "aPPend", "MORE.TXT"), three))},
      {"overwrite", withTable(importOf(specOf("SALES", "Overwrite", "NEW.TXT"), one))},
      {"an action beginning with O", withTable(importOf(specOf("SALES", "oops", "NEW.TXT"), one))},
      {"no source", importOf(specOf("SALES", "Create", "NONE.TXT"), "")},
      {"append to nothing", importOf(specOf("SALES", "Append", "SALES.TXT"), one)},
      {"append to junk", withFile("SALES.db", "junk", importOf(specOf("SALES", "Append", "SALES.TXT"), one))},
      {"create over a table", withTable(importOf(specOf("SALES", "Create", "SALES.TXT"), one))},
      {"create over junk", withFile("SALES.db", "junk", importOf(specOf("sales", "create", "SALES.TXT"), one))},
      {"unparseable name", importOf(specOf("TOOLONGNAME", "Create", "SALES.TXT"), one)},
      {"a directory that is not there", importOf(specOf("C:\\NODIR\\SALES", "Create", "SALES.TXT"), one)},
      {"bad field type", withTable(importOf(specOf("SALES", "Overwrite", "SALES.TXT", "33",
                                                    {{"Name", "X10", "1", "10"}}), one))},
      {"bad field name", importOf(specOf("SALES", "Create", "SALES.TXT", "33",
                                         {{"Na->me", "A10", "1", "10"}}), one)},
      {"unknown action", withTable(importOf(specOf("SALES", "Delete", "SALES.TXT"), one))},
      {"record length 0", withTable(importOf(specOf("SALES", "Overwrite", "SALES.TXT", "0"), one))},
      {"field beyond the record", importOf(specOf("SALES", "Overwrite", "SALES.TXT", "30"), one)},
      {"empty field spec", importOf(specOf("SALES", "Overwrite", "SALES.TXT", "33", {{"", "", "", ""}}), one)},
      {"append to a table in use", withTable(importOf(specOf("SALES", "Append", "NEW.TXT"), one)),
       {"IMPORT.SPC"}, Output::Collected, true},
      {"overwrite a table in use", withTable(importOf(specOf("SALES", "Overwrite", "NEW.TXT"), one)),
       {"IMPORT.SPC"}, Output::Collected, true},
      {"create over a link", withLink("LINKED.db", "ELSEWHERE.db",
                                      importOf(specOf("LINKED", "Create", "NEW.TXT"), one))},
      {"overwrite a link", withLink("LINKED.db", "ELSEWHERE.db",
                                    importOf(specOf("LINKED", "Overwrite", "NEW.TXT"), one))},
      {"data exceptions on the screen", importOf(specOf("SALES", "Create", "BAD.TXT"), kBadSource)},
      {"data exceptions on the printer", importOf(specOf("SALES", "Create", "BAD.TXT"), kBadSource),
       {"IMPORT.SPC", "-print"}},
      {"empty source", importOf(specOf("SALES", "Create", "SALES.TXT"), "")},
      {"last line without its end, then Ctrl-Z",
       importOf(specOf("SALES", "Create", "SALES.TXT"), line("A", "1", "", "") + "B         2\x1a" + one)},
      {"line feeds and carriage returns alone",
       importOf(specOf("SALES", "Create", "SALES.TXT"), "Smith\n\nJones\rLast")},
      {"a NUL in a field", importOf(specOf("SALES", "Create", "SALES.TXT"), std::string("Sm\0th", 5))},
      {"table name with .DB", importOf(specOf("SALES.DB", "Create", "SALES.TXT"), one)},
      {"append with more fields than the table",
       withTable(importOf(specOf("SALES", "Append", "MORE.TXT"), one + line("Third", "", "", "")),
                 {kFields[0]})},
      {"append texts to number fields",
       withTable(importOf(specOf("SALES", "Append", "MORE.TXT", "20", texts),
                          "1,234     (12)\r\n12)       3.75\r\n-5        1,5\r\n"))},
      {"invalid spec file", withFile("IMPORT.SPC", badCount, [](const ScratchDir&) {})},
      {"spec file cut short", withFile("IMPORT.SPC", cut, [](const ScratchDir&) {})},
      {"table full", withTable(importOf(specOf("SALES", "Append", "MORE.TXT"), one), kFields, "")},
      {"standard output full", importOf(specOf("SALES", "Create", "SALES.TXT"), three),
       {"IMPORT.SPC"}, Output::FullDevice},
  };
}

// A table whose every block number is taken, for "table full".
void fillTable(const CheckCase& c, const ScratchDir& dir) {
  // The string_view makes this a comparison of characters; two const char pointers would be
  // compared as addresses.
  if (std::string_view(c.name) == "table full") testing::claimEveryBlockNumber(dir, "SALES.db");
}

// What a run said: its streams, its printout and its status.
std::string said(const Outcome& run, const std::string& printout) {
  // The headings keep the parts apart, so text that moves from one stream to the other counts as a
  // difference.
  return "status " + std::to_string(run.status) + "\n--- out\n" + run.out + "--- err\n" + run.err +
         "--- printout\n" + printout;
}

// The import itself supplies the expected result, so a case needs no texts of its own. The dry run
// has to come first, because the import changes the directory that both start from.
TEST(FiximpCheckE2E, ADryRunTouchesNothingAndSaysWhatTheImportSays) {
  for (const CheckCase& c : batchCases()) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    // The printout goes to a directory of its own, so that it does not appear in the snapshots of
    // `dir`.
    platform::testing::ScratchDirectory printer;
    const std::vector<std::string> env = {"DOS_PRN=" + (printer.path() / "PRN.OUT").string()};
    c.prepare(dir);
    // Comes after prepare, which makes the SALES.db that is to be filled.
    fillTable(c, dir);
    // The lock belongs to this open file and lasts until the close at the end of the loop, so both
    // runs meet it.
    const int holder = c.tableHeld ? ::open((dir.path() / "SALES.db").c_str(), O_RDONLY) : -1;
    if (c.tableHeld) {
      ASSERT_EQ(::flock(holder, LOCK_SH), 0);
    }

    const auto before = snapshot(dir.path());
    // Options are only recognised before the spec file, so --check goes in front of the case's
    // arguments.
    std::vector<std::string> checkArgs = {"--check"};
    checkArgs.insert(checkArgs.end(), c.args.begin(), c.args.end());
    const Outcome check = dir.fiximp(checkArgs, env, c.output);
    const std::string checkPrintout = printer.read("PRN.OUT");
    EXPECT_EQ(snapshot(dir.path()), before) << "the dry run changed the directory";

    // Removed so that the second printout is the import's alone and nothing from the dry run is
    // compared with itself.
    fs::remove(printer.path() / "PRN.OUT");
    const Outcome import = dir.fiximp(c.args, env, c.output);
    // Once the spec file is read, the dry run ends by saying what it was.
    const std::string dryRun = "fiximp: dry run: nothing was written\n";
    // Status 1 is a refused command line or an invalid spec file, 3 a spec file that could not be
    // read, such as the one cut short.
    const bool specRead = import.status != 1 && import.status != 3;
    Outcome shown = check;
    // Checked both ways: the closing line must be there when the spec was read and absent when it
    // was not. The size is compared first because the subtraction is unsigned and would wrap for a
    // shorter text.
    ASSERT_EQ(shown.err.size() >= dryRun.size() &&
                  shown.err.compare(shown.err.size() - dryRun.size(), dryRun.size(), dryRun) == 0,
              specRead)
        << check.err;
    // The closing line is the one difference allowed, so it is cut off before the two runs are
    // compared.
    if (specRead) shown.err.resize(shown.err.size() - dryRun.size());
    EXPECT_EQ(said(shown, checkPrintout), said(import, printer.read("PRN.OUT")));
    if (holder >= 0) ::close(holder);
  }
}

TEST(FiximpCheckE2E, CommandLineOfTheDryRun) {
  ScratchDir dir;
  const std::string abnormal = "\n\nAbnormal Termination\nEnd Spec Editor\n";
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // With --check alone no arguments are left, yet an option was given, so this is an error and not
  // interactive mode. After an option -HELP is taken as a spec file name. A bad print option goes
  // unmentioned while the name itself fails, and 33 characters are one more than a DOS name may
  // have.
  const Case cases[] = {
      {{"--check"}, "Invalid Number of Command Arguments" + abnormal},
      {{"--check", "A.SPC", "-PRINT", "x"}, "Invalid Number of Command Arguments" + abnormal},
      {{"--check", "-HELP"}, "Cannot Open Spec File -HELP" + abnormal},
      {{"--check", "NONE.SPC", "-print"}, "Cannot Open Spec File NONE.SPC" + abnormal},
      {{"--check", "NONE.SPC", "-x"}, "Cannot Open Spec File NONE.SPC" + abnormal},
      {{"--check", std::string(33, 'A')}, "Spec File Name > 32 Characters" + abnormal},
  };
  for (const Case& c : cases) {
    const Outcome run = dir.fiximp(c.args);
    EXPECT_EQ(run.status, 1) << c.args.back();
    EXPECT_EQ(run.out, c.out) << c.args.back();
  }
  // Now that A.SPC exists the name passes and the option is looked at; it is uppercased before the
  // comparison, so the message shows -X. The run stops there, so SALES.TXT is not needed.
  dir.writeSpec("A.SPC", specOf("SALES", "Create", "SALES.TXT"));
  const Outcome wrongOption = dir.fiximp({"--check", "A.SPC", "-x"});
  EXPECT_EQ(wrongOption.out, "Invalid Print Option -X" + abnormal);
  const Outcome help = dir.fiximp({"--help"});
  // Only these two pieces are looked for, so the rest of the help text can change freely.
  EXPECT_NE(help.out.find("fiximp [OPTIONS] [--] SPECFILE [-PRINT]"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("  --check "), std::string::npos) << help.out;
}

}  // namespace
}  // namespace fiximp
