/*
 * Judges a directory path by its text alone, without looking at the disk. The refusal is shown
 * here, so callers only pass the false on.
 */
#include "install/services/path_checks.h"

#include "install/services/status_line.h"

namespace install {
namespace {

constexpr std::size_t kNameLimit = 8;
constexpr std::string_view kNamePunctuation = "!@#$%^&()-_{}~`'";

bool isNameCharacter(char c) {
  bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  bool digit = c >= '0' && c <= '9';
  return letter || digit || kNamePunctuation.find(c) != std::string_view::npos;
}

}  // namespace

bool isValidNameComponent(std::string_view name) {
  if (name.size() > kNameLimit) return false;
  for (char c : name)
    if (!isNameCharacter(c)) return false;
  return true;
}

bool isValidDirectoryPath(std::string_view text) {
  // The min keeps a lone ":" from being cut beyond its one character.
  if (text.find(':') != std::string_view::npos) text.remove_prefix(std::min<std::size_t>(2, text.size()));
  while (!text.empty()) {
    std::size_t end = text.find('\\');
    std::string_view piece = text.substr(0, end);
    if (!piece.empty() && !isValidNameComponent(piece)) return showError(" Invalid directory name ");
    // At the last piece `end` is npos and end + 1 would wrap to 0, removing nothing and looping
    // forever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return true;
}

}  // namespace install
