/*
 * Walks a colon-separated list of directories from left to right and returns the first path in it
 * that can be run. The second list is searched only when PATH has no match, so a program in PATH
 * hides its namesake there.
 */
#include "platform/files/program_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/files/file_seam.h"

namespace platform {
namespace {

// The file type is checked too, because a directory with search permission also passes access()
// with X_OK.
bool isExecutable(const std::string& path) {
  struct stat info;
  return fileSeam().stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> findIn(std::string_view directories, const std::string& program) {
  while (!directories.empty()) {
    const size_t colon = directories.find(':');
    const std::string directory(directories.substr(0, colon));
    // An empty element stands for the current directory: with ":/bin", lp is tried as "./lp"
    // first.
    const std::string candidate = (directory.empty() ? "." : directory) + "/" + program;
    if (isExecutable(candidate)) return candidate;
    if (colon == std::string_view::npos) break;
    directories.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> findProgram(const std::string& program, const std::string& alsoIn) {
  const char* path = std::getenv("PATH");
  if (auto found = findIn(path ? path : "/usr/bin:/bin", program)) return found;
  return findIn(alsoIn, program);
}

}  // namespace platform
