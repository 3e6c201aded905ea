// The spec text: an import specification as lines a person can read and
// edit, one per table-level item and one per field spec, labelled as the
// editor labels them:
//
//   Table Name:       SALES
//   Action:           Create
//   Source File Name: SALES.TXT
//   Record Length:    46
//   #      Field Name   Type  Start  Length
//   Field: Customer     A20   1      20
//   Field: "Sale Date"  D     33     10
//
// A line is a label, a colon and its values (one, or four for a Field:
// name, type, starting position, length), separated by blanks or tabs.
// Labels are matched without regard to case. Blank lines and lines whose
// first word begins with '#' are comments, and so is everything from a
// word beginning with '#' to the end of a line. The four table-level items
// come once each, in any order; the Field lines give the field specs in
// their order. Values are written as spec_text_value.h says.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fiximp/spec/import_spec.h"

namespace spectext {

// The text of a specification; parseSpecText gives back the same one.
std::string printSpecText(const fiximp::ImportSpec& spec);

// Where a text went wrong: its line (from 1; 0 for the text as a whole).
struct SpecTextError {
  int line = 0;
  std::string message;
};

// The line each value came from, for the messages of the checks.
struct SpecTextLines {
  std::array<int, 4> tableSource{};  // by TableSourceField
  std::vector<int> fieldSpecs;       // one per field spec
};

struct ParsedSpecText {
  fiximp::ImportSpec spec;
  SpecTextLines lines;
  std::optional<SpecTextError> error;  // the first fault of the text's form
};

// Reads a spec text. Its form only: a malformed line, a value longer than
// its field holds, a missing or repeated item, or more field specs than a
// specification holds. Whether the values are right is checkSpecText's.
ParsedSpecText parseSpecText(std::string_view text);

}  // namespace spectext
