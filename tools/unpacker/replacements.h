// Members that take the place of files already in the destination. Each is
// written whole under its scratch name and put in place at the end of the
// run, after one wait for the disk for all of them. A power cut then
// leaves each such file as it was or as the archive has it, never empty;
// and the renames cost no more than any other, where a rename over a file
// whose new bytes were not yet placed on the disk would make the file
// system (ext4) write them out there and then, one file at a time. A file
// that another program holds locked (a table being written) is never
// replaced: the run stops there.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace unpacker {

class Replacements {
 public:
  Replacements() = default;
  ~Replacements();  // removes the scratch files of those not put in place
  Replacements(const Replacements&) = delete;
  Replacements& operator=(const Replacements&) = delete;

  // A member written whole under `scratch`, to take the place of `path`;
  // `entryName` is its name in the archive, for messages.
  void add(const std::string& scratch, const std::string& path, const std::string& entryName);
  // A later entry for the same place supersedes the one waiting: its
  // scratch file is removed.
  void drop(const std::string& path);

  struct Failure {
    std::string entryName;
    std::string problem;  // "cannot be written: ...", "cannot take its name (...)", "is in use by another program"
  };
  // Waits until the members' bytes are on the disk, then renames each into
  // its place. nullopt when every one is in place; else the first that is
  // not, and why (those after it are removed, their files left as they were).
  std::optional<Failure> placeAll();

 private:
  struct Waiting {
    std::string scratch;
    std::string entryName;
  };
  void removeScratchFiles();

  std::map<std::string, Waiting> waiting_;  // by the place they take
};

}  // namespace unpacker
