// The specification editor on the screen in memory, reached through the
// primary menu's key loop: keys from a script, the rows read back. A script
// that runs out stops the editor where it waits for its next key.
#include "fiximp/shell/spec_editor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fiximp/screen/input_field.h"
#include "fiximp/screen/testing/memory_screen.h"
#include "fiximp/shell/primary_menu.h"
#include "fiximp/shell/testing/menu_script.h"
#include "fiximp/spec/import_spec.h"
#include "fiximp/spec/spec_file.h"
#include "fiximp/spec/spec_file_format.h"
#include "fiximp/spec/testing/printer_sandbox.h"
#include "fiximp/spec/testing/spec_examples.h"
#include "platform/testing/faulty_file_seam.h"

namespace fiximp {
namespace {

using platform::testing::FaultyFileSeam;
using testing::cursorAt;
using testing::kRule;
using testing::letter;
using testing::message;
using testing::Script;

const std::string kStatus = "      F1 = Help   F2 = Save   F3 = UpImage   F4 = DownImage   F10 = Menu";
// One cell on the screen but several bytes in UTF-8, so fieldRow adds it after the padding is
// worked out and it is not counted in the width.
const std::string kMark = "◄";

// A label, then the field's text padded to its width, then the mark or
// nothing, then what follows on the row.
std::string fieldRow(const std::string& label, const std::string& text, int width, bool marked,
                     const std::string& after = "") {
  // The text must be ASCII and no longer than the width: the subtraction is unsigned, so a longer
  // text would wrap to a huge count and make the string constructor throw.
  std::string row = label + "  " + text + std::string(static_cast<size_t>(width) - text.size(), ' ');
  // An unmarked field still keeps the mark's cell free, so whatever follows starts in the same
  // column with or without the mark.
  if (!after.empty() || marked) row += marked ? kMark : " ";
  // Rows are read back without trailing blanks, so an empty, unmarked field with nothing after it
  // must come out as its bare label.
  row += after;
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

// The four values of one pane from top to bottom: table name, action, source file and record
// length, or field name, type, starting position and length.
struct Pane {
  std::string a, b, c, d;
};

// The whole editor screen: table values, field spec values, which field
// carries the mark (0 to 3 Table/Source, 4 to 7 Field Spec), the number.
std::vector<std::string> editorScreen(const Pane& table, const Pane& field, int marked, int number, int count,
                                      const std::string& bottom = kStatus,
                                      const std::string& modeLine = "Creating NEW.SPC") {
  // Rows not set below stay empty and are compared as well, so a menu left behind on rows 0 and 1
  // would fail a test.
  std::vector<std::string> rows(25);
  rows[2] = rows[10] = rows[12] = rows[23] = kRule;
  // The label and two blanks put the field at column 20; 32 cells and the mark's cell make 33
  // more, and 9 blanks then start the title in column 62, so its 18 characters end in column 79.
  rows[3] = fieldRow("       Table Name:", table.a, 32, marked == 0,
                     std::string(62 - 20 - 33, ' ') + "Table/Source Specs");
  rows[5] = fieldRow("           Action:", table.b, 9, marked == 1, "(Create, Append, Overwrite)");
  rows[7] = fieldRow(" Source File Name:", table.c, 32, marked == 2);
  rows[9] = fieldRow("    Record Length:", table.d, 5, marked == 3);
  char number_row[32];
  // Both numbers are padded to three places: 1 of 3 reads "Field Spec #   1 of   3".
  std::snprintf(number_row, sizeof number_row, "Field Spec # %3d of %3d", number, count);
  rows[11] = number_row;
  rows[13] = fieldRow("       Field Name:", field.a, 25, marked == 4, std::string(70 - 20 - 26, ' ') + "Field Spec");
  rows[15] = fieldRow("       Field Type:", field.b, 4, marked == 5);
  rows[17] = fieldRow("Starting Position:", field.c, 5, marked == 6);
  rows[19] = fieldRow("     Field Length:", field.d, 5, marked == 7);
  // Right-aligned to column 79: the 16 characters of "Creating NEW.SPC" start in column 64.
  rows[22] = std::string(80 - modeLine.size(), ' ') + modeLine;
  // A message replaces the whole line of function keys, so the bottom row is either kStatus or one
  // message.
  rows[24] = bottom;
  return rows;
}

// The record length of 40 is the bound that the starting positions and field lengths typed in the
// tests are checked against.
const Pane kSalesTable{"SALES", "Create", "SALES.TXT", "40"};
const Pane kNoField{};

// Create NEW.SPC, then fill the Table/Source pane with kSalesTable.
Script createWithTable() {
  // No Enter follows "40": it would wrap the mark round to Table Name. The script ends in Record
  // Length, ready for the caller's next key.
  return Script{letter('c')} << "NEW.SPC" << keys::enter << "SALES" << keys::enter << "Create" << keys::enter
                             << "SALES.TXT" << keys::enter << "40";
}

// One field spec typed into the Field Spec pane from its first field.
Script& typeField(Script& script, const Pane& field) {
  // Appends to the caller's own script and returns it, so a paging or save key can be chained on.
  // The last field stays current, and the fields must be empty beforehand because typing does not
  // clear them.
  return script << field.a << keys::enter << field.b << keys::enter << field.c << keys::enter << field.d;
}

// Each test gets its own sandbox holding two spec files, THREE.SPC and EMPTY.SPC. The editor works
// on the global importSpec, which outlives a run and a test, so both SetUp and run() clear it.
// Files in the sandbox do carry over from one run to the next within a test.
class SpecEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    importSpec = ImportSpec{};
    // Keep these values equal to threeFieldSpecs(): the failed save test restores THREE.SPC from
    // that function and compares it with the bytes written here.
    ImportSpec three = testing::tableSource("SALES", "Create", "SALES.TXT", "40");
    three.fieldSpecs.push_back(testing::fieldSpec("One", "A10", "1", "10"));
    three.fieldSpecs.push_back(testing::fieldSpec("Two", "N", "11", "5"));
    three.fieldSpecs.push_back(testing::fieldSpec("Three", "D", "16", "8"));
    writeSpec("THREE.SPC", three);
    writeSpec("EMPTY.SPC", testing::tableSource("SALES", "Create", "SALES.TXT", "40"));
  }

  void writeSpec(const std::string& name, const ImportSpec& spec) {
    const std::vector<uint8_t> bytes = encodeSpecFile(spec);
    printer_.box().makeFile(name, std::string(bytes.begin(), bytes.end()));
  }
  std::string fileBytes(const std::string& name) { return printer_.box().readFile(name); }

  // Each run starts as the program does: nothing kept from an earlier one.
  bool run(const Script& script) {
    // runMenuScript replaces the screen but not this global. A test that lengthens its script and
    // runs it again therefore replays all the keys from an empty spec.
    importSpec = ImportSpec{};
    return testing::runMenuScript(screen_, script);
  }
  std::vector<std::string> rows() const { return screen_->screenText(); }

  testing::PrinterSandbox printer_{platform::LocalTime{1990, 3, 5, 12, 59, 31, 0}};
  // Null until the first run, then the screen of the latest run, which stays readable after the
  // script has run out.
  std::unique_ptr<MemoryScreen> screen_;
};

TEST_F(SpecEditor, CreateOpensOnTableNameWithOneEmptyFieldSpec) {
  // False means that the keys ran out with the program still waiting, which is how a test stops
  // inside the editor; true would mean that it was left by Exit.
  EXPECT_FALSE(run(Script{letter('c')} << "NEW.SPC" << keys::enter));
  EXPECT_EQ(rows(), editorScreen(kNoField, kNoField, 0, 1, 1));
  // R marks a reverse-video cell and a dot a plain one, with trailing plain cells dropped: the 32
  // cells of Table Name from column 20 are reversed, the title behind them is not.
  EXPECT_EQ(screen_->attributeRow(3), std::string(20, '.') + std::string(32, 'R'));
  EXPECT_EQ(screen_->attributeRow(22), std::string(64, '.') + std::string(16, 'R'));
  EXPECT_EQ(screen_->attributeRow(24), "");
  cursorAt(3, 20);
  EXPECT_TRUE(isCursorShown());
  EXPECT_EQ(editorScreenMode(), ScreenMode::TablePane);
}

TEST_F(SpecEditor, PaneKeysMoveTheMarkAndWrap) {
  const struct {
    Script keys;
    int marked;
    int cursorRow, cursorColumn;
  } cases[] = {
      {Script{keys::enter}, 1, 5, 20},
      {Script{keys::up}, 3, 9, 20},
      {Script{keys::down, keys::down, keys::down, keys::down}, 0, 3, 20},
      {Script{} << "AB" << keys::enter << keys::enter << keys::enter << keys::enter, 0, 3, 22},
  };
  for (const auto& c : cases) {
    Script script = Script{letter('c')} << "NEW.SPC" << keys::enter;
    script.keys.insert(script.keys.end(), c.keys.keys.begin(), c.keys.keys.end());
    EXPECT_FALSE(run(script));
    // The fields of the pane stand on every second row from 3, so field 3 is on row 9.
    EXPECT_EQ(rows()[3 + 2 * c.marked].find(kMark) != std::string::npos, true) << c.marked;
    cursorAt(c.cursorRow, c.cursorColumn);
  }
}

TEST_F(SpecEditor, KeysThatAPaneRefusesSayWhy) {
  const struct {
    Script keys;
    std::string text;
  } cases[] = {
      {Script{keys::escape}, "Key not valid here"},
      {Script{{true, 9}}, "Key not valid here"},
      {Script{keys::f3}, "Key not valid here"},
      {Script{keys::pageDown}, "Key not valid here"},
      {Script{keys::insert}, "Key not valid here"},
      {Script{keys::left}, "Key not valid here"},
      {Script{kInvalidKey}, "Key not valid here"},
      {Script{} << "SALES" << kInvalidKey, "Key not valid here"},
      {Script{keys::enter, keys::enter, keys::enter} << "x", "Only numbers allowed in this field"},
      {Script{keys::backspace}, "Cannot move outside of field"},
      {Script{keys::f4}, "Table Name cannot begin with a blank"},
      {Script{} << "SALES.TXT" << keys::f4, "Invalid Table Name"},
      {Script{} << "S" << keys::enter << "Creat" << keys::f4, "Action must be 'create', 'append', or 'overwrite'"},
  };
  for (const auto& c : cases) {
    Script script = Script{letter('c')} << "NEW.SPC" << keys::enter;
    script.keys.insert(script.keys.end(), c.keys.keys.begin(), c.keys.keys.end());
    EXPECT_FALSE(run(script));
    // Keys refused at once and fields refused by the checks of F4 both report on the bottom row,
    // in place of the key line.
    EXPECT_EQ(rows()[24], message(c.text)) << c.text;
  }
}

TEST_F(SpecEditor, F4WithAnInvalidFieldPutsTheCursorOnIt) {
  EXPECT_FALSE(run(Script{letter('c')} << "NEW.SPC" << keys::enter << "SALES" << keys::f4));
  // The checks run from the top: "SALES" passes, so the empty Action is the first to fail. The
  // mark goes to it and the pane does not change.
  EXPECT_EQ(rows(), editorScreen({"SALES", "", "", ""}, kNoField, 1, 1, 1, message("Action cannot begin with a blank")));
  cursorAt(5, 20);
}

TEST_F(SpecEditor, F4ThenPageDownOnTheEmptyFieldSpecAsksToDeleteIt) {
  EXPECT_FALSE(run(createWithTable() << keys::f4));
  EXPECT_EQ(rows(), editorScreen(kSalesTable, kNoField, 4, 1, 1));
  EXPECT_EQ(editorScreenMode(), ScreenMode::FieldPane);
  cursorAt(13, 20);
  // An empty field spec blocks PageDown, yet the only one cannot be deleted either, so the user
  // has to fill it in or leave the pane.
  EXPECT_FALSE(run(createWithTable() << keys::f4 << keys::pageDown));
  EXPECT_EQ(rows(), editorScreen(kSalesTable, kNoField, 4, 1, 1, message("Please delete empty field spec")));
  EXPECT_FALSE(run(createWithTable() << keys::f4 << keys::del));
  EXPECT_EQ(rows()[24], message("Cannot delete last field spec"));
}

TEST_F(SpecEditor, PagingAddsInsertsAndDeletesFieldSpecs) {
  const Pane one{"One", "A10", "1", "10"}, two{"Two", "N", "11", "5"};
  // The script grows through the test and each run replays it from the beginning, so every
  // expected screen is the result of all the keys so far.
  Script script = createWithTable() << keys::f4;
  typeField(script, one) << keys::pageDown;
  EXPECT_FALSE(run(script));
  // PageDown on the last field spec first checks it, then appends an empty one and moves there: 1
  // of 1 becomes 2 of 2.
  EXPECT_EQ(rows(), editorScreen(kSalesTable, kNoField, 4, 2, 2, message("Adding new field spec")));
  typeField(script, two) << keys::pageUp << keys::pageUp;  // back to 1, then round to the last
  EXPECT_FALSE(run(script));
  EXPECT_EQ(rows(), editorScreen(kSalesTable, two, 4, 2, 2));
  // Insert puts the new field spec in front of the current one and shows it: from 1 of 2 to 1 of
  // 3, with "One" now second.
  script << keys::home << keys::insert;
  EXPECT_FALSE(run(script));
  EXPECT_EQ(rows(), editorScreen(kSalesTable, kNoField, 4, 1, 3, message("Inserting new field spec")));
  script << keys::del;  // an empty field spec may be deleted
  EXPECT_FALSE(run(script));
  // The field spec behind the deleted one moves up into its number, so "One" is number 1 again.
  EXPECT_EQ(rows(), editorScreen(kSalesTable, one, 4, 1, 2, message("Field spec deleted")));
  script << keys::end << keys::del;
  EXPECT_FALSE(run(script));
  // Nothing stands behind the last one, so deleting 2 of 2 steps back to 1 of 1.
  EXPECT_EQ(rows(), editorScreen(kSalesTable, one, 4, 1, 1, message("Field spec deleted")));
  script << keys::f3;
  EXPECT_FALSE(run(script));
  // F3 returns to the Table/Source pane without a change to the field spec shown below it.
  EXPECT_EQ(rows(), editorScreen(kSalesTable, one, 0, 1, 1));
}

TEST_F(SpecEditor, FieldSpecChecksHoldTheCursorOnTheInvalidField) {
  const struct {
    Pane field;
    int marked;
    std::string text;
  } cases[] = {
      {{"One", "X", "1", "1"}, 5, "Invalid Field Type"},
      {{"One", "N", "41", "1"}, 6, "Starting Position Outside Record Bounds"},
      {{"One", "N", "40", "2"}, 7, "Field Length Outside Record Bounds"},
  };
  for (const auto& c : cases) {
    Script script = createWithTable() << keys::f4;
    // Enter passes over the invalid value, as all four values are on the screen afterwards; it is
    // PageDown that checks them, moves the mark to the failing field and adds nothing.
    typeField(script, c.field) << keys::pageDown;
    EXPECT_FALSE(run(script));
    EXPECT_EQ(rows(), editorScreen(kSalesTable, c.field, c.marked, 1, 1, message(c.text))) << c.text;
  }
}

TEST_F(SpecEditor, ModifyInsertsOnTheSecondAndDeletesTheLast) {
  // Kept const and copied for each run, because << changes the script on its left.
  const Script modify = Script{letter('m')} << "THREE.SPC" << keys::enter;
  EXPECT_FALSE(run(modify));
  const std::string mode = "Modifying THREE.SPC";
  EXPECT_EQ(rows(), editorScreen(kSalesTable, {"One", "A10", "1", "10"}, 0, 1, 3, kStatus, mode));
  // The cursor opens behind the text already in the field: "SALES" puts it in column 20 + 5 = 25.
  cursorAt(3, 25);
  EXPECT_FALSE(run(Script(modify) << keys::f4 << keys::pageDown << keys::insert));
  // Inserted in front of "Two", the empty field spec takes number 2 and the count goes from 3 to
  // 4.
  EXPECT_EQ(rows(), editorScreen(kSalesTable, kNoField, 4, 2, 4, message("Inserting new field spec"), mode));
  EXPECT_FALSE(run(Script(modify) << keys::f4 << keys::pageDown << keys::insert << keys::pageDown));
  EXPECT_EQ(rows()[24], message("Please delete empty field spec"));
  EXPECT_FALSE(run(Script(modify) << keys::f4 << keys::end << keys::del));
  EXPECT_EQ(rows(), editorScreen(kSalesTable, {"Two", "N", "11", "5"}, 4, 2, 2, message("Field spec deleted"), mode));
  EXPECT_FALSE(run(Script(modify) << keys::f4 << keys::pageUp));
  // PageUp from the first field spec goes round to the last.
  EXPECT_EQ(rows(), editorScreen(kSalesTable, {"Three", "D", "16", "8"}, 4, 3, 3, kStatus, mode));
}

TEST_F(SpecEditor, ModifyOfASpecWithoutFieldSpecsAddsOne) {
  EXPECT_FALSE(run(Script{letter('m')} << "EMPTY.SPC" << keys::enter));
  // The file holds no field specs, but the pane needs one to show, so the editor adds an empty one
  // on opening and says so.
  EXPECT_EQ(rows(), editorScreen(kSalesTable, kNoField, 0, 1, 1, message("Adding new field spec"), "Modifying EMPTY.SPC"));
}

TEST_F(SpecEditor, TheTwoHundredFiftySixthFieldSpecIsRefused) {
  ImportSpec full = testing::tableSource("SALES", "Create", "SALES.TXT", "40");
  for (int i = 0; i < 255; ++i) {
    const std::string name = std::to_string(1000 + i);  // unique names
    // Each one lies within the 40 characters of the record, so a refusal below comes from the
    // limit and not from a failed check of the current field spec.
    full.fieldSpecs.push_back(testing::fieldSpec(name, "N", "1", "1"));
  }
  writeSpec("FULL.SPC", full);
  // The two keys that add a field spec, one behind the last and one in front of it, must both meet
  // the limit.
  for (Key key : {keys::pageDown, keys::insert}) {
    EXPECT_FALSE(run(Script{letter('m')} << "FULL.SPC" << keys::enter << keys::f4 << keys::end << key));
    EXPECT_EQ(rows()[24], message("Cannot have more than 255 field specs"));
    EXPECT_EQ(rows()[11], "Field Spec # 255 of 255");
    // The refused key must not leave a 256th entry behind in the spec, whatever the screen shows.
    EXPECT_EQ(importSpec.fieldSpecs.size(), 255u);
    cursorAt(13, 24);  // after the name "1254"
  }
}

// Create NEW.SPC with three field specs, typed as a user types them.
Script createThree() {
  Script script = createWithTable() << keys::f4;
  typeField(script, {"One", "A10", "1", "10"}) << keys::pageDown;
  typeField(script, {"Two", "N", "11", "5"}) << keys::pageDown;
  // No PageDown after the third: it would append an empty fourth field spec.
  return typeField(script, {"Three", "D", "16", "8"});
}

// Both the expected result of the keys in createThree() and the content of THREE.SPC, so the three
// places must change together.
ImportSpec threeFieldSpecs() {
  ImportSpec spec = testing::tableSource("SALES", "Create", "SALES.TXT", "40");
  spec.fieldSpecs.push_back(testing::fieldSpec("One", "A10", "1", "10"));
  spec.fieldSpecs.push_back(testing::fieldSpec("Two", "N", "11", "5"));
  spec.fieldSpecs.push_back(testing::fieldSpec("Three", "D", "16", "8"));
  return spec;
}

std::string encoded(const ImportSpec& spec) {
  const std::vector<uint8_t> bytes = encodeSpecFile(spec);
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(SpecEditor, SaveWritesTheSpecFileAndLeavesForTheMenu) {
  // F2 saves directly. F10 opens the menu with Save highlighted, so its letter and a plain Enter
  // choose the same entry.
  for (Script save : {Script{keys::f2}, Script{keys::f10, letter('s')}, Script{keys::f10, keys::enter}}) {
    Script script = createThree();
    script.keys.insert(script.keys.end(), save.keys.begin(), save.keys.end());
    EXPECT_FALSE(run(script));
    EXPECT_EQ(fileBytes("NEW.SPC"), encoded(threeFieldSpecs()));
    EXPECT_EQ(rows()[0], "Create  Modify  Print  Import  Length  Exit");
    // Leaving the editor also empties the spec in memory, so the next Create or Modify does not
    // begin with these field specs.
    EXPECT_TRUE(importSpec.fieldSpecs.empty());
    // Removed so that each way of saving is judged by a file it wrote itself.
    std::remove(printer_.box().path("NEW.SPC").c_str());
  }
}

// Every write, sync and rename of a save made to fail in turn: the file
// being replaced keeps its bytes (but for the last sync, the directory's,
// which fails with the new file in place), no scratch file stays, the
// message says why and the editor stays open with the work on the screen.
TEST_F(SpecEditor, AFailedSaveKeepsTheFileAndTheWork) {
  const std::string before = fileBytes("THREE.SPC");
  // Ctrl-Backspace empties the field, so "One" becomes "Uno" and not "OneUno". A save that went
  // through would therefore change the bytes of the file.
  const Script save = Script{letter('m')} << "THREE.SPC" << keys::enter << keys::f4 << keys::ctrlBackspace << "Uno"
                                          << keys::f2;
  using Call = FaultyFileSeam::Call;
  for (Call call : {Call::Write, Call::Fsync, Call::Rename}) {
    // Calls are counted from 1, so 0 makes none of them fail: this run only counts how many calls
    // of the kind a save makes.
    FaultyFileSeam counter(call, 0);
    {
      // The seam is in place only for the run itself, so the test's own reading and writing of
      // files neither fails nor is counted.
      platform::ScopedFileSeam scoped(counter);
      EXPECT_FALSE(run(save));
    }
    ASSERT_GT(counter.callsSeen(), 0);
    // The counting run saved "Uno" for good, as did the failed directory sync of the round before.
    // The old content must be back before the comparisons with `before` mean anything.
    std::remove(printer_.box().path("THREE.SPC").c_str());
    writeSpec("THREE.SPC", threeFieldSpecs());
    for (int n = 1; n <= counter.callsSeen(); ++n) {
      FaultyFileSeam seam(call, n, ENOSPC);
      {
        platform::ScopedFileSeam scoped(seam);
        EXPECT_FALSE(run(save));
      }
      // Without this, a call that was never reached would let the round pass as if a failure had
      // been handled.
      ASSERT_TRUE(seam.fired()) << n;
      // The directory is synced after the rename, when the new file already has its name, so the
      // old bytes cannot be expected any more.
      const bool directorySync = call == Call::Fsync && n == counter.callsSeen();
      if (!directorySync) {
        EXPECT_EQ(fileBytes("THREE.SPC"), before) << n;
      }
      EXPECT_FALSE(std::filesystem::exists(printer_.box().path(scratchSpecFileName("THREE.SPC")))) << n;
      EXPECT_EQ(rows()[24], message("Invalid Write: No space left on device")) << n;
      EXPECT_EQ(rows()[13], fieldRow("       Field Name:", "Uno", 25, true, std::string(24, ' ') + "Field Spec"));
      EXPECT_EQ(editorScreenMode(), ScreenMode::FieldPane);
      cursorAt(13, 23);
    }
  }
}

// No key reaches this state: the Table/Source fields can only be typed in
// while their pane is current, and the Field Spec pane is entered only after
// they have passed. So the Record Length field is written on the screen here.
TEST_F(SpecEditor, SaveWithAnInvalidRecordLengthFromTheFieldPane) {
  importSpec = threeFieldSpecs();
  // Sets by hand what the prompt of the primary menu would have set. The test then hands single
  // keys to editorKey(), since a script could not write on the screen between two of them.
  specFileName.assign("THREE.SPC");
  const std::string before = fileBytes("THREE.SPC");
  MemoryScreen screen;
  runEditor(EditorMode::Modify);
  EXPECT_EQ(editorKey(keys::f4), EditorStep::Stay);
  // Covers all five cells, so nothing of the valid "40" is left behind the 0.
  writeReverse(9, 20, "0    ");
  returnToField();
  EXPECT_EQ(editorKey(keys::f2), EditorStep::Stay);
  EXPECT_EQ(screen.rowText(24), message("Invalid Record Length"));
  EXPECT_EQ(screen.rowText(9), fieldRow("    Record Length:", "0", 5, true));
  EXPECT_EQ(screen.rowText(13), fieldRow("       Field Name:", "One", 25, false, std::string(24, ' ') + "Field Spec"));
  // F2 checks the Table/Source values too, even from the other pane, and changes back to the pane
  // of the field that failed.
  EXPECT_EQ(editorScreenMode(), ScreenMode::TablePane);
  cursorAt(9, 21);
  EXPECT_EQ(fileBytes("THREE.SPC"), before);
}

TEST_F(SpecEditor, TheSpecificationMenu) {
  const Script menu = Script{letter('m')} << "THREE.SPC" << keys::enter << keys::f4 << keys::f10;
  EXPECT_FALSE(run(menu));
  EXPECT_EQ(rows()[0], "Save  Cancel  Print  Import  Resume");
  EXPECT_EQ(rows()[1], "Save current specification to disk");
  // The highlight covers just the four letters of "Save", the entry chosen when the menu opens.
  EXPECT_EQ(screen_->attributeRow(0), "RRRR");
  EXPECT_FALSE(isCursorShown());
  EXPECT_EQ(editorScreenMode(), ScreenMode::SpecMenu);
  const struct {
    Script keys;
    std::string row1, row24;
  } cases[] = {
      {Script{keys::left}, "Resume current specification edit", kStatus},
      {Script{keys::right, keys::right}, "Print current specification file", kStatus},
      {Script{letter('x')}, "Save current specification to disk", message("Invalid menu choice")},
      {Script{keys::up}, "Save current specification to disk", message("Key not valid here")},
      {Script{kInvalidKey}, "Save current specification to disk", message("Key not valid here")},
  };
  for (const auto& c : cases) {
    Script script = menu;
    script.keys.insert(script.keys.end(), c.keys.keys.begin(), c.keys.keys.end());
    EXPECT_FALSE(run(script));
    EXPECT_EQ(rows()[1], c.row1);
    EXPECT_EQ(rows()[24], c.row24);
  }
  const std::vector<std::string> editing =
      editorScreen(kSalesTable, {"One", "A10", "1", "10"}, 4, 1, 3, kStatus, "Modifying THREE.SPC");
  for (Script close : {Script{keys::escape}, Script{letter('r')}}) {
    Script script = menu;
    script.keys.insert(script.keys.end(), close.keys.begin(), close.keys.end());
    EXPECT_FALSE(run(script));
    // The whole screen is compared, so the two menu rows must be blank again and the pane, mark
    // and field number as they were before F10.
    EXPECT_EQ(rows(), editing);
    EXPECT_EQ(editorScreenMode(), ScreenMode::FieldPane);
    EXPECT_TRUE(isCursorShown());
    cursorAt(13, 23);
  }
}

TEST_F(SpecEditor, CancelLeavesTheFileAsItWas) {
  const std::string before = fileBytes("THREE.SPC");
  // The X lands behind the name already there, making SALESX, so there is a change for Cancel to
  // throw away.
  EXPECT_FALSE(run(Script{letter('m')} << "THREE.SPC" << keys::enter << "X" << keys::f10 << letter('c')));
  EXPECT_EQ(fileBytes("THREE.SPC"), before);
  EXPECT_EQ(rows()[0], "Create  Modify  Print  Import  Length  Exit");
}

TEST_F(SpecEditor, PrintListsTheValuesOnTheScreenEvenInvalidOnes) {
  // F4 refuses a table name with an extension, but F10 and Print run no such check, so the listing
  // shows BAD.TXT.
  EXPECT_FALSE(run(Script{letter('m')} << "THREE.SPC" << keys::enter << keys::ctrlBackspace << "BAD.TXT"
                                       << keys::f10 << letter('p')));
  EXPECT_NE(printer_.printed().find("BAD.TXT"), std::string::npos) << printer_.printed();
  EXPECT_NE(printer_.printed().find("Three"), std::string::npos);
  // After printing, the menu is gone and the editor is back in the pane F10 was pressed in, with
  // the cursor behind the seven characters of BAD.TXT.
  EXPECT_EQ(rows()[0], "");
  EXPECT_EQ(editorScreenMode(), ScreenMode::TablePane);
  cursorAt(3, 27);
}

TEST_F(SpecEditor, ImportRunsTheSpecOnTheScreenWithoutWritingTheFile) {
  const std::string before = fileBytes("THREE.SPC");
  // Laid out for THREE.SPC: ten characters of text, five for the number from position 11, eight
  // for the date from 16. That makes 23, so 17 blanks fill the record up to 40.
  const std::string record = "ABCDEFGHIJ  1.501/02/90";
  printer_.box().makeFile("SALES.TXT", record + std::string(40 - record.size(), ' ') + "\r\n");
  Script script = Script{letter('m')} << "THREE.SPC" << keys::enter << keys::ctrlBackspace << "IMPORTED"
                                      << keys::f10 << letter('i');
  // Escapes that no pause takes reach the pane, which refuses them and stays open, so spare ones
  // do no harm.
  for (int i = 0; i < 4; ++i) script << keys::escape;  // for any pause of the run
  EXPECT_FALSE(run(script));
  // The table carries the name typed on the screen, which was never saved: the import took its
  // values from the editor and not from THREE.SPC.
  EXPECT_TRUE(std::filesystem::exists(printer_.box().path("IMPORTED.db"))) << screen_->transcript();
  EXPECT_EQ(fileBytes("THREE.SPC"), before);
  EXPECT_EQ(rows()[3], fieldRow("       Table Name:", "IMPORTED", 32, true, std::string(9, ' ') + "Table/Source Specs"));
}

// Names that hold a '/' are host paths at the prompt and in the editor's
// Table Name and Source File Name: no 8.3 rule, relative to the working
// directory. The spec file is saved there, then imported from the menu.
TEST_F(SpecEditor, HostPathsAtThePromptAndInTheTableAndSourceFields) {
  const platform::testing::DriveSandbox& box = printer_.box();
  box.makeDirectory("work");
  box.makeDirectory("specs");
  box.makeFile("data/sales_2025.txt", "Smith\r\nJones\r\n");
  // The "../" names below are resolved from here, so they lead to the sibling directories data and
  // specs.
  std::filesystem::current_path(box.root() / "work");
  platform::initDrives();
  const Pane table{"../data/sales_2025", "Create", "../data/sales_2025.txt", "10"};
  Script script = Script{letter('c')} << "../specs/sales_2025.spc" << keys::enter << table.a
                                      << keys::enter << table.b << keys::enter << table.c
                                      << keys::enter << table.d << keys::f4;
  typeField(script, {"Name", "A10", "1", "10"}) << keys::f2;
  EXPECT_FALSE(run(script));
  EXPECT_EQ(rows()[0], "Create  Modify  Print  Import  Length  Exit") << rows()[24];
  ImportSpec saved = testing::tableSource(table.a, table.b, table.c, table.d);
  saved.fieldSpecs.push_back(testing::fieldSpec("Name", "A10", "1", "10"));
  EXPECT_EQ(fileBytes("specs/sales_2025.spc"), encoded(saved));
  // A second run starts with an empty spec in memory, so this import depends on what the first run
  // saved to disk.
  Script import = Script{letter('i')} << "../specs/sales_2025.spc" << keys::enter;
  for (int i = 0; i < 4; ++i) import << keys::escape;  // for any pause of the run
  EXPECT_FALSE(run(import));
  EXPECT_TRUE(std::filesystem::exists(box.path("data/sales_2025.db"))) << screen_->transcript();
  EXPECT_NE(screen_->transcript().find("2 Records Imported"), std::string::npos)
      << screen_->transcript();
}

}  // namespace
}  // namespace fiximp
