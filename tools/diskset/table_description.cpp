/*
 * Turns the text of a .table file into a TableDescription, one line at a time. Each line is cut at
 * its tabs, then matched by keyword and number of parts and added to the one description in the
 * result. A line that cannot be taken ends the reading, and its reason goes out with the line
 * number in front. What was taken before that stays in the description, so a caller has to look at
 * the problem first.
 */
#include "tools/diskset/table_description.h"

#include "fiximp/table/field_types.h"
#include "platform/text/text_lines.h"

namespace diskset {
namespace {

// Empty parts are kept: "record", tab, tab, "X" gives three parts, the middle one empty. A line
// without a tab gives one part, so the result is never empty and takeLine can read parts[0]
// unchecked.
std::vector<std::string> tabSeparated(std::string_view line) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string_view::npos; start = tab + 1) {
    parts.emplace_back(line.substr(start, tab - start));
  }
  parts.emplace_back(line.substr(start));
  return parts;
}

// Takes one line into the description; "" or why it cannot be taken.
std::string takeLine(const std::vector<std::string>& parts, TableDescription& d) {
  const std::string& keyword = parts[0];
  if (keyword == "index" && parts.size() == 1) {
    d.index = true;
  } else if (keyword == "field" && parts.size() == 3) {
    // Records are measured against the fields known when they are read, so the field list must be
    // final by then.
    if (!d.records.empty()) return "a field after the first record";
    if (!fiximp::typeWordOfTypeText(parts[2])) return "\"" + parts[2] + "\" is no field type";
    d.fieldNames.push_back(parts[1]);
    d.fieldTypes.push_back(parts[2]);
  } else if (keyword == "record") {
    // parts[0] is the keyword, so three parts mean two values. A record with fewer values than
    // fields is stored short, not padded.
    if (parts.size() - 1 > d.fieldNames.size()) return "more values than fields";
    d.records.emplace_back(parts.begin() + 1, parts.end());
  } else {
    return "expected \"index\", \"field<TAB>NAME<TAB>TYPE\" or \"record<TAB>VALUE...\"";
  }
  return "";
}

}  // namespace

ParsedTableDescription parseTableDescription(std::string_view text) {
  ParsedTableDescription parsed;
  bool whole = platform::forEachLine(text, [&parsed](int number, std::string_view line) {
    if (line.empty() || line[0] == '#') return true;
    std::string why = takeLine(tabSeparated(line), parsed.description);
    if (!why.empty()) parsed.problem = "line " + std::to_string(number) + ": " + why;
    return why.empty();
  });
  // Asked only when no line failed, so that this message cannot replace the reason a line gave.
  if (whole && parsed.description.fieldNames.empty()) parsed.problem = "no fields";
  return parsed;
}

}  // namespace diskset
