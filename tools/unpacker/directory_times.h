// The modification times of a run's directory entries. They are set once
// the run has written everything else, since every file made or renamed
// in a directory changes its time.
#pragma once

#include <ctime>
#include <map>
#include <string>

namespace unpacker {

class DirectoryTimes {
 public:
  // The time the directory at `path` is to have in the end; a later entry
  // of the same directory has the last word.
  void setLater(const std::string& path, const timespec& modified);

  // Sets every time noted. False (errno set) with `failed` naming the first
  // directory whose time could not be set.
  bool setAll(std::string& failed);

 private:
  std::map<std::string, timespec> times_;
};

}  // namespace unpacker
