// Parsing tabread's command line.
#include "tools/tabread/options.h"

#include <string_view>

namespace tabread {
namespace {

// The modes besides the plain listing: the option that picks each, whether
// it takes a value, and how many tables it needs (maxTables 0: any number).
struct ModeOption {
  std::string_view option;
  Mode mode;
  bool takesValue;
  size_t minTables, maxTables;
};
constexpr ModeOption kModeOptions[] = {
    {"--csv", Mode::Csv, false, 1, 1},
    {"--sqlite", Mode::Sqlite, true, 1, 0},
};
constexpr ModeOption kListing = {"", Mode::Listing, false, 1, 1};

const ModeOption* modeOptionNamed(std::string_view arg) {
  for (const ModeOption& m : kModeOptions)
    if (arg == m.option) return &m;
  return nullptr;
}

class Parser {
 public:
  explicit Parser(const std::vector<std::string>& args) : args_(args) {}

  ParsedOptions parse() {
    bool optionsEnded = false;
    for (at_ = 0; at_ < args_.size() && problem_.empty(); ++at_) {
      const std::string& arg = args_[at_];
      if (arg.empty()) return {};
      if (optionsEnded || arg[0] != '-' || arg == "-") {
        options_.tables.push_back(arg);
      } else if (arg == "--") {
        optionsEnded = true;
      } else if (!takeOption(arg)) {
        return {};
      }
    }
    if (!problem_.empty()) return {std::nullopt, problem_};
    if (!tableCountFits() || (options_.replace && options_.mode != Mode::Sqlite)) return {};
    return {options_, ""};
  }

 private:
  // An option, its value either the next argument or behind an '='
  // (--encoding=utf-8); an option that takes no value takes no '=' either.
  bool takeOption(const std::string& arg) {
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    attached_ = equals == std::string::npos ? std::nullopt : std::optional(arg.substr(equals + 1));
    return takeNamed(name) && !attached_;
  }

  bool takeNamed(const std::string& name) {
    if (const ModeOption* m = modeOptionNamed(name)) return takeMode(*m);
    if (name == "--replace" && !options_.replace) return options_.replace = true;
    if (name == "--encoding" && !encodingGiven_) return takeEncoding();
    return false;
  }

  bool takeMode(const ModeOption& m) {
    if (mode_ != &kListing) return false;
    mode_ = &m;
    options_.mode = m.mode;
    if (!m.takesValue) return true;
    const std::optional<std::string> value = nextValue();
    if (value) options_.database = *value;
    return value.has_value();
  }

  bool takeEncoding() {
    encodingGiven_ = true;
    const std::optional<std::string> value = nextValue();
    if (!value) return false;
    if (const std::optional<TextEncoding> encoding = textEncodingNamed(*value)) {
      options_.encoding = *encoding;
    } else {
      problem_ = "unknown encoding " + *value + " (cp437, latin1 or utf-8)";
    }
    return true;
  }

  // The value of an option that takes one, attached or the next argument;
  // it may not be empty.
  std::optional<std::string> nextValue() {
    std::optional<std::string> value;
    if (attached_) {
      value.swap(attached_);
    } else if (at_ + 1 < args_.size()) {
      value = args_[++at_];
    }
    if (value && value->empty()) return std::nullopt;
    return value;
  }

  bool tableCountFits() const {
    const size_t count = options_.tables.size();
    return count >= mode_->minTables && (mode_->maxTables == 0 || count <= mode_->maxTables);
  }

  const std::vector<std::string>& args_;
  size_t at_ = 0;
  std::optional<std::string> attached_;  // the value behind the current option's '='
  Options options_;
  const ModeOption* mode_ = &kListing;
  bool encodingGiven_ = false;
  std::string problem_;
};

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args) { return Parser(args).parse(); }

}  // namespace tabread
