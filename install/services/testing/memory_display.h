// The installer's display in memory, for tests: keys from a script, every
// cell readable at the installer's own (column, row) from 1, and the end of
// the program caught as an exception instead of ending the test.
//
//   MemoryDisplay display;
//   display.typeText("y");
//   display.pushKeys({keys::enter});
//   EXPECT_EQ(askYesNo("Continue ", 24), 1);
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "install/services/display.h"
#include "install/services/program_end.h"
#include "platform/testing/memory_backend.h"

namespace install::testing {

namespace keys = platform::keys;

// What endInstaller throws in a test.
struct InstallerEnded {
  int status;
};

class MemoryDisplay final : public platform::testing::MemoryBackend {
 public:
  // A fresh run: blank display, a cleared ScreenBuffer with cursorFollows
  // set, colours (unless `colour` is false) and the run state of a start.
  explicit MemoryDisplay(bool colour = true);
  ~MemoryDisplay() override;

  // The cell at the installer's (column, row), both from 1.
  unsigned char characterAt(int column, int row) const { return character(row - 1, column - 1); }
  unsigned char attributeAt(int column, int row) const { return attribute(row - 1, column - 1); }
  // `length` characters of a row from a column, as UTF-8.
  std::string textAt(int column, int row, int length) const;
  // The row from column 1, trailing blanks cut (rows from 1).
  std::string rowAt(int row) const { return rowText(row - 1); }
  // The hardware cursor, from 1.
  int cursorColumn() const { return cursor().column + 1; }
  int cursorRow() const { return cursor().row + 1; }
};

// Runs `body`, which must end the installation with status 1 (a test
// failure otherwise), and returns the message it left on row 2.
template <typename Body>
std::string fatalMessageOf(const MemoryDisplay& display, Body body) {
  try {
    body();
  } catch (const InstallerEnded& ended) {
    EXPECT_EQ(ended.status, 1);
    return display.rowAt(2);
  }
  ADD_FAILURE() << "the installation went on";
  return "";
}

}  // namespace install::testing
