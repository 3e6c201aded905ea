/*
 * Checks the inputs, lays the product tree out as one host directory per disk and, when asked,
 * turns those directories into images. buildDiskSet checks the inputs before prepareOutput, the
 * step that creates the output directory. The list of BuiltDisk made from the plan runs through
 * the whole build: makeDisks creates directories from it and maps their names to host paths for
 * the group writing, measureDisks records sizes in it, and removeDisks clears up by it. Steps
 * return "" or a problem, and the first problem ends the build.
 */
#include "tools/diskset/disk_set_builder.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "tools/diskset/disk_images.h"
#include "tools/diskset/first_disk.h"
#include "tools/diskset/group_writer.h"
#include "tools/diskset/host_files.h"
#include "tools/diskset/product_checksums.h"
#include "tools/diskset/product_tree.h"

namespace diskset {
namespace fs = std::filesystem;
namespace {

constexpr uint64_t kSectorSize = 512;

std::string diskName(size_t index) { return "disk" + std::to_string(index + 1); }

std::string checkProgram(const fs::path& program, const char* option) {
  std::error_code error;
  // A directory of that name is refused too, and the option in the message tells which of the two
  // programs is meant.
  if (!fs::is_regular_file(program, error)) return program.string() + " (" + option + "): no such file";
  return "";
}

// The output directory must not hold anything the set could be mixed with,
// nor lie inside the tree it is made from.
std::string prepareOutput(const fs::path& output, const fs::path& tree) {
  std::error_code error;
  // The output may not exist yet, which weakly_canonical allows and canonical would not.
  const fs::path outputPath = fs::weakly_canonical(fs::absolute(output), error);
  const fs::path treePath = fs::canonical(tree, error);
  // The paths are compared component by component. If the whole tree path matches, the output is
  // the tree or lies below it: /a/tree/out is refused for /a/tree, but /a/tree2 is not.
  const auto [end, ignored] = std::mismatch(treePath.begin(), treePath.end(), outputPath.begin(), outputPath.end());
  if (!error && end == treePath.end()) return output.string() + ": inside the product tree";
  if (fs::exists(output, error)) {
    if (!fs::is_directory(output, error)) return output.string() + ": not a directory";
    if (!fs::is_empty(output, error)) return output.string() + ": not empty";
    return "";
  }
  fs::create_directories(output, error);
  return error ? output.string() + ": " + error.message() : "";
}

// Makes the disk directories and their label files; the host directory of
// every disk directory by its name.
std::string makeDisks(const fs::path& output, const std::vector<BuiltDisk>& disks,
                      std::map<std::string, fs::path>& directories) {
  for (const BuiltDisk& disk : disks) {
    std::error_code error;
    fs::create_directory(output / disk.name, error);
    for (const std::string& directory : disk.directories) {
      // The map is keyed by the bare directory name, so a name may occur on one disk of the set
      // only.
      directories[directory] = output / disk.name / directory;
      fs::create_directory(directories[directory], error);
    }
    if (error) return (output / disk.name).string() + ": " + error.message();
    std::string problem = writeBytes(output / (disk.name + ".label"), disk.label + "\n", std::nullopt);
    if (!problem.empty()) return problem;
  }
  return "";
}

std::string writeGroups(const fs::path& tree, const std::map<std::string, fs::path>& directories,
                        const fs::path& work) {
  for (const SourceGroup& group : sourceGroups()) {
    std::vector<fs::path> paths;
    // The paths keep the order of the group, which is the order in which its pieces are joined
    // again.
    for (const std::string& directory : group.directories) paths.push_back(directories.at(directory));
    if (std::string problem = writeGroup(tree, group, paths, work); !problem.empty()) return problem;
  }
  return "";
}

uint64_t bytesOnDisk(const fs::path& disk) {
  uint64_t bytes = 0;
  for (const std::string& file : filesOf(disk, true)) {
    std::error_code error;
    const uint64_t size = fs::file_size(disk / file, error);
    // Rounds up to whole sectors, since a file takes whole sectors on disk: 0 bytes stay 0, 1
    // becomes 512, 512 stays 512 and 513 becomes 1,024.
    bytes += (size + kSectorSize - 1) / kSectorSize * kSectorSize;
  }
  return bytes;
}

std::string measureDisks(const fs::path& output, std::vector<BuiltDisk>& disks, uint64_t capacity) {
  for (BuiltDisk& disk : disks) {
    // The size is stored before the check because the caller prints it after a successful build.
    // Directories are not counted, so a disk that passes here can still be too full as an image.
    disk.bytes = bytesOnDisk(output / disk.name);
    if (disk.bytes > capacity) {
      return disk.name + " (" + disk.label + ") needs " + std::to_string(disk.bytes) +
             " bytes, more than the " + std::to_string(capacity) + " a disk holds";
    }
  }
  return "";
}

// Each disk directory becomes an image of the set's format.
std::string imageDisks(const fs::path& output, const std::vector<BuiltDisk>& disks, DiskSet set) {
  std::error_code error;
  for (const BuiltDisk& disk : disks) {
    std::string volume = disk.name;
    // The volume name is the disk's name in capitals, such as DISK1. The cast to unsigned char is
    // needed because toupper is undefined for negative values other than EOF.
    for (char& c : volume) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string problem = writeDiskImage(output / disk.name, output / (disk.name + ".img"), set, volume);
    if (!problem.empty()) return disk.name + " (" + disk.label + ") " + problem;
    // The directory goes once its image is complete, so an image set ends with images and labels
    // alone.
    fs::remove_all(output / disk.name, error);
  }
  return "";
}

// The order matters: the directories must exist before files go into them, the checksum list
// follows the groups because it is given the directory with the program's tables, and measuring
// comes after everything that adds bytes. Images come last because making them removes the
// directories.
std::string writeDisks(const BuildOptions& options, std::vector<BuiltDisk>& disks, const fs::path& work) {
  std::map<std::string, fs::path> directories;
  if (std::string problem = makeDisks(options.output, disks, directories); !problem.empty()) return problem;
  std::string problem = writeFirstDiskRoot(options.tree, options.output / disks.front().name,
                                           options.installer, options.unpacker, options.set);
  if (!problem.empty()) return problem;
  if (std::string problem = writeGroups(options.tree, directories, work); !problem.empty()) return problem;
  // The program is the first group; its tables lie in its first directory.
  const fs::path programDirectory = directories.at(sourceGroups().front().directories.front());
  problem = writeProductChecksums(options.tree, programDirectory, options.output / disks.front().name);
  if (!problem.empty()) return problem;
  // Zero stands for no size given and selects the set's own capacity.
  const uint64_t capacity = options.diskCapacity ? options.diskCapacity : diskCapacityOf(options.set);
  if (std::string problem = measureDisks(options.output, disks, capacity); !problem.empty()) return problem;
  return options.images ? imageDisks(options.output, disks, options.set) : "";
}

// Removes what the build made, and only that.
void removeDisks(const fs::path& output, const std::vector<BuiltDisk>& disks) {
  // A build can stop with some disks as directories and others as images, so both forms are tried;
  // a missing one is no error. The output directory itself stays.
  std::error_code error;
  for (const BuiltDisk& disk : disks) {
    fs::remove_all(output / disk.name, error);
    fs::remove(output / (disk.name + ".img"), error);
    fs::remove(output / (disk.name + ".label"), error);
  }
}

std::vector<BuiltDisk> plannedDisks(DiskSet set) {
  std::vector<BuiltDisk> disks;
  const std::vector<DiskPlan> plan = diskPlanOf(set);
  // The size starts at 0 and is filled in by measureDisks.
  for (size_t i = 0; i < plan.size(); ++i) disks.push_back({diskName(i), plan[i].label, plan[i].directories, 0});
  return disks;
}

}  // namespace

BuildResult buildDiskSet(const BuildOptions& options) {
  BuildResult result;
  result.problem = checkProductTree(options.tree);
  if (result.problem.empty()) result.problem = checkProgram(options.installer, "--installer");
  if (result.problem.empty()) result.problem = checkProgram(options.unpacker, "--unpacker");
  if (result.problem.empty() && options.images) result.problem = checkImageTools();
  if (result.problem.empty()) result.problem = prepareOutput(options.output, options.tree);
  if (!result.problem.empty()) return result;
  // The archives are made in a directory of their own inside the output,
  // on the same file system as the disks, and removed when they are cut.
  std::string work = (options.output / ".diskset-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so afterwards the string holds the real path.
  // The output directory must exist by now, which prepareOutput has seen to.
  if (!::mkdtemp(work.data())) {
    result.problem = options.output.string() + ": no room for the archives being made";
    return result;
  }
  // The list is filled before anything is written, so that a failure at any later step can be
  // cleared up from it.
  result.disks = plannedDisks(options.set);
  result.problem = writeDisks(options, result.disks, work);
  std::error_code error;
  // The work directory goes after success and failure alike, so the finished output holds nothing
  // but the set.
  fs::remove_all(work, error);
  if (!result.problem.empty()) removeDisks(options.output, result.disks);
  return result;
}

}  // namespace diskset
