/*
 * Serves as the command line of the disk builder: arguments become BuildOptions, buildDiskSet does
 * the work, and the result is printed as one line per disk or as a message. runDiskset settles
 * help and version requests before parsing, because parseArgs would take them for options that
 * lack a value. The parsing helpers report failure without a reason, so a bad argument ends in the
 * usage text and status 2, while a problem found by the build gives its own message and status 1.
 */
#include "tools/diskset/diskset.h"

#include <optional>

#include "platform/process/front_door.h"
#include "tools/diskset/disk_set_builder.h"

namespace diskset {
namespace {

constexpr const char* kUsageText =
    "usage: diskset --set 3.5|5.25 --installer PATH --unpacker PATH [--disk-size BYTES | --images]\n"
    "               PRODUCT_TREE OUTPUT_DIR\n";
constexpr const char* kHelpText =
    "Writes a set of distribution disks from a product tree: OUTPUT_DIR/disk1,\n"
    "disk2, ... (one directory per disk) and OUTPUT_DIR/disk1.label, ... (each\n"
    "disk's label). The installer and the unpacker are copied to the first disk\n"
    "as install.exe and unzip.exe. --disk-size sets the bytes a disk holds (the\n"
    "set's own by default: 1,457,664 for 3.5-inch disks, 1,213,952 for 5.25).\n"
    "--images writes each disk as a floppy image, OUTPUT_DIR/disk1.img, ... (FAT12,\n"
    "1,474,560 or 1,228,800 bytes; needs mkfs.fat and mcopy), for DOS_DRIVES\n"
    "\"A=OUTPUT_DIR/disk1.img|OUTPUT_DIR/disk2.img|...\".\n"
    "OUTPUT_DIR must be missing or empty. Exit status: 0 built, 1 not built\n"
    "(nothing is left of it), 2 usage.\n";

std::optional<DiskSet> diskSetOf(const std::string& text) {
  // The match is exact, so "3" or "3.50" names no set.
  if (text == "3.5") return DiskSet::ThreeAndAHalf;
  if (text == "5.25") return DiskSet::FiveAndAQuarter;
  return std::nullopt;
}

std::optional<uint64_t> byteCountOf(const std::string& text) {
  // The digit check keeps out signs and spaces, which stoull would accept, and 15 digits stay far
  // below the limit of 64 bits, so stoull cannot throw.
  if (text.empty() || text.size() > 15 || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const uint64_t count = std::stoull(text);
  // Zero is refused because a capacity of 0 means the set's own size in BuildOptions.
  return count > 0 ? std::optional<uint64_t>(count) : std::nullopt;
}

// Takes one option and its value; false for anything it cannot take.
bool takeOption(const std::string& option, const std::string& value, BuildOptions& options, bool& setGiven) {
  if (option == "--set") {
    const std::optional<DiskSet> set = diskSetOf(value);
    if (!set) return false;
    options.set = *set;
    // The set has a default in BuildOptions, so its value cannot show whether the option was
    // given; this flag does.
    setGiven = true;
  } else if (option == "--installer") {
    options.installer = value;
  } else if (option == "--unpacker") {
    options.unpacker = value;
  } else if (option == "--disk-size") {
    const std::optional<uint64_t> bytes = byteCountOf(value);
    if (!bytes) return false;
    options.diskCapacity = *bytes;
  } else {
    return false;
  }
  return true;
}

bool parseArgs(const std::vector<std::string>& args, BuildOptions& options) {
  bool setGiven = false;
  std::vector<std::string> operands;
  for (size_t i = 0; i < args.size(); ++i) {
    // Tested before the general case because it is the one option without a value.
    if (args[i] == "--images") {
      options.images = true;
    } else if (args[i].starts_with("--")) {
      // The next argument is taken as the value whatever it looks like, and ++i then skips it. An
      // option at the very end has no value and is refused.
      if (i + 1 == args.size() || !takeOption(args[i], args[i + 1], options, setGiven)) return false;
      ++i;
    } else {
      operands.push_back(args[i]);
    }
  }
  // An image holds what its format holds.
  if (options.images && options.diskCapacity != 0) return false;
  if (!setGiven || options.installer.empty() || options.unpacker.empty() || operands.size() != 2) {
    return false;
  }
  options.tree = operands[0];
  options.output = operands[1];
  return true;
}

void printDisk(const BuiltDisk& disk, bool first, std::ostream& out) {
  out << disk.name << "  " << disk.label << "  " << disk.bytes << " bytes:";
  if (first) out << " the root files,";
  for (const std::string& directory : disk.directories) out << " \\" << directory << "\\";
  out << "\n";
}

}  // namespace

int runDiskset(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  switch (platform::frontDoorOf(args)) {
    case platform::FrontDoor::Help:
      out << kUsageText << kHelpText;
      return kExitBuilt;
    case platform::FrontDoor::Version:
      out << platform::versionText("diskset");
      return kExitBuilt;
    case platform::FrontDoor::None:
      break;
  }
  BuildOptions options;
  if (!parseArgs(args, options)) {
    err << kUsageText;
    return kExitUsage;
  }
  const BuildResult result = buildDiskSet(options);
  if (!result.problem.empty()) {
    err << "diskset: " << result.problem << "\n";
    return kExitFailed;
  }
  // Index 0 is the disk that received the root files, as the builder writes them to the front of
  // the same list.
  for (size_t i = 0; i < result.disks.size(); ++i) printDisk(result.disks[i], i == 0, out);
  return kExitBuilt;
}

}  // namespace diskset
