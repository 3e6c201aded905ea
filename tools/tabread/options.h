// tabread's command line: which of its modes runs, on which tables.
//
//   tabread [--encoding ENCODING] [--csv] TABLE
//   tabread [--encoding ENCODING] --sqlite DATABASE [--replace] TABLE...
//
// Options come in any order before or among the tables; "--" ends them. An
// option's value is the next argument or follows an '=' (--encoding=utf-8).
// A mode is one option (with its value, if it takes one) and says how many
// tables it needs, so that another mode is one more entry in its table.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/tabread/text_encoding.h"

namespace tabread {

enum class Mode { Listing, Csv, Sqlite };

struct Options {
  Mode mode = Mode::Listing;
  TextEncoding encoding = TextEncoding::Cp437;
  std::string database;  // --sqlite's value
  bool replace = false;
  std::vector<std::string> tables;
};

struct ParsedOptions {
  std::optional<Options> options;  // nothing: a usage error
  std::string problem;             // what is wrong, when more can be said than the usage
};

// `args` without the program's name.
ParsedOptions parseOptions(const std::vector<std::string>& args);

inline constexpr const char* kUsageText =
    "usage: tabread [--encoding ENCODING] [--csv] TABLE\n"
    "       tabread [--encoding ENCODING] --sqlite DATABASE [--replace] TABLE...\n";

}  // namespace tabread
