/*
 * Fills the root of the first disk from the product tree and two host programs. The files of
 * first/ are copied before the rest, and the newest of their times becomes the stamp of the
 * generated option file. The system files are packed last, into an archive stamped from its own
 * members. Each copy or write hands back an error text, and the first that is not empty ends the
 * work.
 */
#include "tools/diskset/first_disk.h"

#include <vector>

#include "tools/diskset/group_writer.h"
#include "tools/diskset/host_files.h"
#include "tools/diskset/zip_writer.h"

namespace diskset {
namespace fs = std::filesystem;
namespace {

// The programs the first disk carries are run from it (the installer) or
// from the copy the installer makes (the unpacker), so both can be executed.
std::string copyProgram(const fs::path& program, const fs::path& target) {
  if (std::string problem = copyWhole(program, target); !problem.empty()) return problem;
  std::error_code error;
  // The mode copyBytes gives a new file follows the source's bits and is narrowed by the umask, so
  // the bits are added explicitly. This leaves the modification time set by copyWhole as it is.
  fs::permissions(target, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::add, error);
  return error ? target.string() + ": " + error.message() : "";
}

std::string writeSystemArchive(const fs::path& system, const fs::path& archive) {
  std::vector<ArchiveMember> members;
  std::vector<fs::path> files;
  for (const std::string& name : filesOf(system, false)) {
    members.push_back({name, system / name});
    files.push_back(system / name);
  }
  if (std::string problem = writeZipArchive(archive, members); !problem.empty()) return problem;
  return setModificationTime(archive, newestTimeOf(files)) ? "" : archive.string() + ": cannot be stamped";
}

}  // namespace

// Split at blanks, the fields are "Disk", "size:" and the size text, so rewording the label would
// move the size away from third place.
std::string installConfigText(DiskSet set) { return std::string("Disk size: ") + sizeTextOf(set) + "\r\n"; }

std::string writeFirstDiskRoot(const fs::path& tree, const fs::path& root, const fs::path& installer,
                               const fs::path& unpacker, DiskSet set) {
  const fs::path first = tree / "first";
  std::vector<fs::path> firstFiles;
  for (const std::string& name : filesOf(first, false)) {
    firstFiles.push_back(first / name);
    if (std::string problem = copyWhole(first / name, root / name); !problem.empty()) return problem;
  }
  if (std::string problem = copyProgram(installer, root / "install.exe"); !problem.empty()) return problem;
  if (std::string problem = copyProgram(unpacker, root / "unzip.exe"); !problem.empty()) return problem;
  std::string problem = writeBytes(root / "install.cfg", installConfigText(set), newestTimeOf(firstFiles));
  if (!problem.empty()) return problem;
  return writeSystemArchive(tree / "system", root / "SYS.ZIP");
}

}  // namespace diskset
