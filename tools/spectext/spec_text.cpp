// The spec text: printing a specification and reading it back.
#include "tools/spectext/spec_text.h"

#include <algorithm>

#include "fiximp/spec/spec_checks.h"
#include "platform/text/ascii.h"
#include "platform/text/text_lines.h"
#include "tools/spectext/spec_text_value.h"

namespace spectext {
namespace {

using fiximp::FieldSpec;
using fiximp::ImportSpec;

// The order is that of the TableSourceField values: an index into this array is used as the item
// in readTableSource and as the place in lines.tableSource.
constexpr std::array<std::string_view, 4> kTableSourceLabels = {"Table Name", "Action",
                                                                 "Source File Name", "Record Length"};
constexpr std::string_view kFieldLabel = "Field";
// The editor's names of a field spec's values, and the shorter headings
// over the Field lines' columns.
constexpr std::array<std::string_view, 4> kFieldSpecSubjects = {"Field Name", "Field Type",
                                                                 "Starting Position", "Field Length"};
constexpr std::array<std::string_view, 4> kFieldSpecHeadings = {"Field Name", "Type", "Start",
                                                                 "Length"};
// The longest label with its colon takes 17 characters, and one blank after it makes 18.
constexpr size_t kLabelColumn = 18;  // "Source File Name: "
constexpr size_t kColumnGap = 2;
constexpr std::string_view kFieldLineStart = "Field: ";
// Begins with '#', so the reader skips the heading line as a comment. It is as long as the start
// of a Field line to keep the headings over their columns.
constexpr std::string_view kHeadingLineStart = "#      ";
static_assert(kFieldLineStart.size() == kHeadingLineStart.size());

// Must keep the order of kTableSourceLabels, because printSpecText pairs the two by index.
std::array<std::string_view, 4> tableSourceValues(const ImportSpec& spec) {
  return {spec.tableName.view(), spec.action.view(), spec.sourceFileName.view(),
          spec.recordLength.view()};
}

std::array<std::string_view, 4> fieldSpecValues(const FieldSpec& field) {
  return {field.fieldName.view(), field.fieldType.view(), field.startPosition.view(),
          field.fieldLength.view()};
}

// The width counts shown characters, not bytes, since a glyph outside ASCII takes several bytes in
// UTF-8. "Table Name:" shows 11, so a width of 18 adds 7 blanks. The min keeps the unsigned
// subtraction from wrapping when the text is wider than its column; it then gets no blanks.
void appendPadded(std::string& line, std::string_view text, size_t width) {
  line += text;
  line.append(width - std::min(width, shownWidth(text)), ' ');
}

// One line of columns: every column but the last padded to its width.
std::string columnLine(std::string_view start, const std::array<std::string, 4>& cells,
                       const std::array<size_t, 4>& widths) {
  std::string line(start);
  for (size_t i = 0; i + 1 < cells.size(); ++i) appendPadded(line, cells[i], widths[i] + kColumnGap);
  return line + cells.back() + "\n";
}

// Works in two passes, as a column's width is known only after all its values are formatted. The
// written form is what counts: "Sale Date" with its quotes shows 11, one more than the heading
// "Field Name", so with the gap that column takes 13.
std::string fieldSpecLines(const std::vector<FieldSpec>& fieldSpecs) {
  std::vector<std::array<std::string, 4>> rows;
  std::array<size_t, 4> widths{};
  std::array<std::string, 4> headings;
  for (size_t i = 0; i < headings.size(); ++i) {
    headings[i] = kFieldSpecHeadings[i];
    widths[i] = headings[i].size();
  }
  for (const FieldSpec& field : fieldSpecs) {
    std::array<std::string, 4> row;
    const auto values = fieldSpecValues(field);
    for (size_t i = 0; i < row.size(); ++i) {
      row[i] = formatValue(values[i]);
      widths[i] = std::max(widths[i], shownWidth(row[i]));
    }
    rows.push_back(std::move(row));
  }
  std::string text = columnLine(kHeadingLineStart, headings, widths);
  for (const auto& row : rows) text += columnLine(kFieldLineStart, row, widths);
  return text;
}

// Reading: the state of one text as its lines come.
class SpecTextReader {
 public:
  ParsedSpecText result;

  // Returns whether reading may go on; false comes with result.error set. The values are parsed
  // before the label is looked up, so a malformed value is reported even under an unknown label.
  bool readLine(int line, std::string_view text) {
    line_ = line;
    text = trimBlanks(text);
    if (text.empty() || text[0] == '#') return true;
    // The first colon ends the label, and later ones belong to the values, as in a file name
    // C:\DATA\SALES.TXT.
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos)
      return fail("expected a label and a colon, such as \"Table Name: SALES\"");
    const std::string_view label = trimBlanks(text.substr(0, colon));
    std::vector<std::string> values;
    std::string problem;
    if (!parseValues(text.substr(colon + 1), values, problem)) return fail(problem);
    if (platform::sameInAnyCase(label, kFieldLabel)) return readFieldSpec(values);
    for (size_t i = 0; i < kTableSourceLabels.size(); ++i)
      if (platform::sameInAnyCase(label, kTableSourceLabels[i])) return readTableSource(i, values);
    return fail("unknown label \"" + std::string(label) +
                "\": the labels are Table Name, Action, Source File Name, Record Length and Field");
  }

  // After the last line: every table-level item must have come.
  void finish() {
    // Lines count from 1, so a 0 still in place means the item never came. The loop ends at the
    // first one missing, because fail sets result.error.
    for (size_t i = 0; i < kTableSourceLabels.size() && !result.error; ++i)
      if (result.lines.tableSource[i] == 0) {
        // A missing item has no line of its own, so the fault is put on the text as a whole.
        line_ = 0;
        fail("no " + std::string(kTableSourceLabels[i]) + " line");
      }
  }

 private:
  static std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
  }

  // Always returns false, so that a caller can return it directly. The line is the one readLine
  // noted last.
  bool fail(std::string message) {
    result.error = SpecTextError{line_, std::move(message)};
    return false;
  }

  // The value is already in code page 437, one byte to a character, so its size is the number of
  // characters the message speaks of, however many UTF-8 bytes the text used.
  template <size_t N>
  bool store(fiximp::SpecText<N>& member, const std::string& value, std::string_view subject) {
    if (member.assign(value)) return true;
    return fail(std::string(subject) + " holds " + std::to_string(value.size()) +
                " characters, more than the " + std::to_string(N) + " it can hold");
  }

  bool readTableSource(size_t item, const std::vector<std::string>& values) {
    const std::string label(kTableSourceLabels[item]);
    // A line number other than 0 means the item has already come. This is asked before the values
    // are counted, so a repeated line is reported as such even when its values are wrong too.
    if (int first = result.lines.tableSource[item])
      return fail("a second " + label + " line (the first is line " + std::to_string(first) + ")");
    if (values.size() != 1) return fail(label + " takes one value (\"\" for an empty one)");
    result.lines.tableSource[item] = line_;
    ImportSpec& spec = result.spec;
    switch (item) {
      case fiximp::TableNameField: return store(spec.tableName, values[0], label);
      case fiximp::ActionField: return store(spec.action, values[0], label);
      case fiximp::SourceFileNameField: return store(spec.sourceFileName, values[0], label);
      // The item is an index into the four labels, so only Record Length is left here.
      default: return store(spec.recordLength, values[0], label);
    }
  }

  bool readFieldSpec(const std::vector<std::string>& values) {
    if (values.size() != 4)
      return fail("a Field line takes four values: name, type, starting position and length");
    // The editor's own limit and message.
    if (result.spec.fieldSpecs.size() >= fiximp::kMaxFieldSpecs)
      return fail("Cannot have more than 255 field specs");
    // The field spec and its line number are added together, before any value is stored. The two
    // lists thus stay equally long even when a value does not fit, and checkSpecText can find a
    // line by the field spec's index.
    FieldSpec& field = result.spec.fieldSpecs.emplace_back();
    result.lines.fieldSpecs.push_back(line_);
    // Stops at the first value that does not fit, so a later one cannot overwrite its message.
    return store(field.fieldName, values[0], kFieldSpecSubjects[0]) &&
           store(field.fieldType, values[1], kFieldSpecSubjects[1]) &&
           store(field.startPosition, values[2], kFieldSpecSubjects[2]) &&
           store(field.fieldLength, values[3], kFieldSpecSubjects[3]);
  }

  int line_ = 0;
};

}  // namespace

std::string printSpecText(const ImportSpec& spec) {
  std::string text;
  const auto values = tableSourceValues(spec);
  for (size_t i = 0; i < values.size(); ++i) {
    appendPadded(text, std::string(kTableSourceLabels[i]) + ":", kLabelColumn);
    text += formatValue(values[i]) + "\n";
  }
  // Without field specs the heading line is left out as well.
  if (!spec.fieldSpecs.empty()) text += fieldSpecLines(spec.fieldSpecs);
  return text;
}

ParsedSpecText parseSpecText(std::string_view text) {
  SpecTextReader reader;
  // finish runs only when every line was taken: after an early stop, an item that seems missing
  // may stand further down in the text.
  if (platform::forEachLine(text, [&reader](int line, std::string_view content) { return reader.readLine(line, content); }))
    reader.finish();
  return reader.result;
}

}  // namespace spectext
