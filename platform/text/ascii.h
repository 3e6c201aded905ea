// ASCII letter case, whatever the locale: DOS names, options and answers are
// compared in capitals, and only a to z have them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

constexpr char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// `text` with its letters in capitals: the key by which names are the same
// in any case.
inline std::string inCapitals(std::string_view text) {
  std::string capitals(text);
  for (char& c : capitals) c = asciiUpper(c);
  return capitals;
}

// Whether `text` ends with `capitals` (written in capitals), in any case.
constexpr bool endsWithInAnyCase(std::string_view text, std::string_view capitals) {
  if (text.size() < capitals.size()) return false;
  const std::string_view tail = text.substr(text.size() - capitals.size());
  for (size_t i = 0; i < tail.size(); ++i)
    if (asciiUpper(tail[i]) != capitals[i]) return false;
  return true;
}

// Whether two texts are the same but for the case of their letters.
constexpr bool sameInAnyCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
  return true;
}

// Whether `text` is `capitals` (written in capitals), in any case.
constexpr bool equalsInAnyCase(std::string_view text, std::string_view capitals) {
  return text.size() == capitals.size() && endsWithInAnyCase(text, capitals);
}

}  // namespace platform
