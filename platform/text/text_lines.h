// The lines of a text held whole in memory (a spec text, an answers file, a
// table description), as a person writes them: each without its line end,
// LF or CR LF, numbered from 1; a last line without its line end counts too.
#pragma once

#include <algorithm>
#include <string_view>

namespace platform {

// Calls `take(number, line)` for each line in turn, and stops at the first
// call that returns false. False when one did.
template <typename Take>
bool forEachLine(std::string_view text, Take take) {
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!take(++number, line)) return false;
  }
  return true;
}

}  // namespace platform
