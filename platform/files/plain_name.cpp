/*
 * Decides whether a name may serve as one path part, and checks a relative path by applying that
 * test to each part between separators.
 */
#include "platform/files/plain_name.h"

#include <algorithm>

namespace platform {
namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;

bool isControl(char c) {
  // Where char is signed, a byte such as 0xC3 would be negative and pass for a control character.
  const auto byte = static_cast<unsigned char>(c);
  return byte < kFirstPrintable || byte == kDelete;
}

bool isPartSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

bool isPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(),
                      [](char c) { return isPartSeparator(c) || c == ':' || isControl(c); });
}

bool isPlainRelativePath(std::string_view path) {
  std::size_t start = 0;
  for (;;) {
    std::size_t end = start;
    while (end < path.size() && !isPartSeparator(path[end])) ++end;
    // A leading, doubled or trailing separator leaves an empty part, which is refused here.
    if (!isPlainName(path.substr(start, end - start))) return false;
    if (end == path.size()) return true;
    start = end + 1;
  }
}

}  // namespace platform
