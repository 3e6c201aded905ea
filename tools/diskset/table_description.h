// Sample tables are described in the product tree by a text file NAME.table,
// one entry per line, the parts of a line separated by tabs:
//
//   # a comment            (and blank lines: ignored)
//   index                  the table gets a primary index NAME.PX beside it
//   field  NAME  TYPE      a field, in order; TYPE is A1 to A255, D, S, $ or N
//   record VALUE...        a record, one value per field in field order; a
//                          value left out or empty stays blank
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace diskset {

struct TableDescription {
  bool index = false;
  std::vector<std::string> fieldNames;
  std::vector<std::string> fieldTypes;
  std::vector<std::vector<std::string>> records;
};

struct ParsedTableDescription {
  TableDescription description;
  std::string problem;  // "" when the text is a description; else "line N: why"
};

ParsedTableDescription parseTableDescription(std::string_view text);

}  // namespace diskset
