#include "platform/files/host_path.h"

#include <unistd.h>

#include <array>
#include <climits>

namespace platform {

bool isUsableHostPath(std::string_view name) {
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return false;
  return !name.empty();
}

std::string fileServicePath(std::string_view name) {
  if (!isHostPathName(name) || name.front() == '/') return std::string(name);
  std::array<char, PATH_MAX> buffer{};
  // A working directory that has been removed still answers relative
  // names the way the system does (they are not found).
  const std::string base = ::getcwd(buffer.data(), buffer.size()) ? buffer.data() : "/proc/self/cwd";
  return (base == "/" ? "" : base) + "/" + std::string(name);
}

}  // namespace platform
