#include "tools/unpacker/destination_scope.h"

#include <fcntl.h>
#include <unistd.h>

namespace unpacker {

bool DestinationScope::enter(const std::string& directory) {
  previous_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (previous_ < 0) return false;
  return ::chdir(directory.c_str()) == 0;
}

DestinationScope::~DestinationScope() {
  if (previous_ < 0) return;
  // Nothing can be done if the way back is gone; the run is over anyway.
  [[maybe_unused]] const int ignored = ::fchdir(previous_);
  ::close(previous_);
}

}  // namespace unpacker
