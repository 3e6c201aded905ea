// The destination made the working directory for as long as an unpacking
// run writes: the disk writer's checks for ".." and symbolic links then
// apply to the entries' names alone, not to the directories above the
// destination (which may well be links, as a drive's directory often is).
#pragma once

#include <string>

namespace unpacker {

class DestinationScope {
 public:
  DestinationScope() = default;
  ~DestinationScope();  // returns to the directory it started in
  DestinationScope(const DestinationScope&) = delete;
  DestinationScope& operator=(const DestinationScope&) = delete;

  // False (errno set) when the directory cannot be entered.
  bool enter(const std::string& directory);

 private:
  int previous_ = -1;  // the directory to return to, held open
};

}  // namespace unpacker
