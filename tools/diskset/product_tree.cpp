/*
 * Examines the product tree without changing it and stops at the first problem. Each check returns
 * an empty string or one message, which its caller passes straight up, so the order of the calls
 * decides which problem is reported. Directories and required files are checked for existence
 * before any contents are read, and the later checks build on that. checkProductTree takes first/,
 * then system/, then each group that sourceGroups lists.
 */
#include "tools/diskset/product_tree.h"

#include <cstdint>

#include "platform/text/ascii.h"
#include "platform/text/byte_order.h"
#include "tools/diskset/disk_plan.h"
#include "tools/diskset/group_content.h"
#include "tools/diskset/host_files.h"
#include "tools/diskset/table_description.h"

namespace diskset {
namespace fs = std::filesystem;
namespace {

// What the installer reads of its files.
constexpr size_t kSortOrderHead = 50;
constexpr size_t kConfigHead = 412;
constexpr size_t kConfigMarkOffset = 0x69;
// Stored low byte first: 2347 is 0x092B, so 0x2B lies at offset 0x69 and 0x09 at 0x6A.
constexpr uint16_t kConfigMark = 2347;

// Names the builder writes into the first disk's root itself.
const std::vector<std::string> kMadeNames = {"INSTALL.EXE", "INSTALL.CFG", "UNZIP.EXE", "SYS.ZIP", "TANGRIM.SUM"};

std::string checkDirectory(const fs::path& directory) {
  std::error_code error;
  if (!fs::is_directory(directory, error)) return directory.string() + ": no such directory";
  return "";
}

// A directory that must hold plain files only, with DOS names.
std::string checkFlatDirectory(const fs::path& directory) {
  if (std::string problem = checkDirectory(directory); !problem.empty()) return problem;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(directory, error)) {
    const std::string name = entry.path().filename().string();
    // A subdirectory fails here as well, so the listing never has to go deeper than one level.
    if (!entry.is_regular_file(error)) return entry.path().string() + ": not a plain file";
    if (!isDosName(name)) return entry.path().string() + ": not a DOS file name in capitals";
  }
  // A directory that cannot be opened gives no entries; the loop is then skipped and the error is
  // returned here, where it would otherwise look like an empty directory.
  return error ? directory.string() + ": " + error.message() : "";
}

std::string checkPresent(const fs::path& directory, const std::vector<std::string>& names) {
  std::error_code error;
  for (const std::string& name : names) {
    if (!fs::is_regular_file(directory / name, error)) return (directory / name).string() + ": missing";
  }
  return "";
}

std::string checkSortOrderHead(const fs::path& file) {
  const std::string head = headOf(file, kSortOrderHead);
  const size_t open = head.find('"');
  // Both quotes must fall within the 50 bytes: a closing quote at offset 50 is already outside. A
  // shorter file is refused even if it holds a complete quoted name.
  if (head.size() < kSortOrderHead || open == std::string::npos ||
      head.find('"', open + 1) == std::string::npos) {
    return file.string() + ": no name between double quotes in its first 50 bytes";
  }
  return "";
}

std::string checkConfigHead(const fs::path& file) {
  const std::string head = headOf(file, kConfigHead);
  const auto* bytes = reinterpret_cast<const uint8_t*>(head.data());
  // Has to come before loadLe16, which would read past the end of a short head.
  if (head.size() < kConfigHead) return file.string() + ": shorter than 412 bytes";
  if (platform::byte_order::loadLe16(bytes + kConfigMarkOffset) != kConfigMark) {
    return file.string() + ": no format mark 2347 at offset 0x69";
  }
  return "";
}

std::string checkFirstDisk(const fs::path& first) {
  if (std::string problem = checkFlatDirectory(first); !problem.empty()) return problem;
  std::vector<std::string> required = {"NOTELY", "NOTELY.COM"};
  required.insert(required.end(), kSortOrderFiles.begin(), kSortOrderFiles.end());
  if (std::string problem = checkPresent(first, required); !problem.empty()) return problem;
  // A file supplied under one of these names would clash with the one the builder puts in the same
  // root.
  for (const std::string& name : filesOf(first, false)) {
    for (const std::string& made : kMadeNames) {
      if (platform::equalsInAnyCase(name, made)) return (first / name).string() + ": the builder makes " + made + " itself";
    }
  }
  // Runs after checkPresent, so that an absent file is reported as missing and not as lacking a
  // quoted name.
  for (const std::string& name : kSortOrderFiles) {
    if (std::string problem = checkSortOrderHead(first / name); !problem.empty()) return problem;
  }
  return "";
}

std::string checkSystem(const fs::path& system) {
  if (std::string problem = checkFlatDirectory(system); !problem.empty()) return problem;
  if (std::string problem = checkPresent(system, kSystemMembers); !problem.empty()) return problem;
  return checkConfigHead(system / "TANGRIM.CFG");
}

std::string checkTables(const fs::path& directory, const GroupContent& content) {
  for (const std::string& table : content.tables) {
    // The classifier hands over table names without their suffix (ORDERS for ORDERS.table), so it
    // is put back to find the file.
    const fs::path file = directory / (table + std::string(kTableSuffix));
    // The dot needs its own test because isDosName accepts names with an extension, as it must for
    // NOTELY.COM in first/. The table's files add .DB and .PX to this name.
    if (!isDosName(table) || table.find('.') != std::string::npos) {
      return file.string() + ": a table's name is a DOS name in capitals, without extension";
    }
    const std::optional<std::string> text = readWhole(file);
    if (!text) return file.string() + ": cannot be read";
    // Parsed only to learn whether the description is valid; the parsed result is dropped.
    if (std::string why = parseTableDescription(*text).problem; !why.empty()) return file.string() + ": " + why;
  }
  return "";
}

std::string checkGroup(const fs::path& tree, const SourceGroup& group) {
  const fs::path directory = tree / group.source;
  if (std::string problem = checkDirectory(directory); !problem.empty()) return problem;
  const GroupContent content = classifyGroupFiles(filesOf(directory, true));
  // One file of any of the three kinds is enough, so a group made up of tables alone passes.
  if (content.loose.empty() && content.tables.empty() && content.archiveMembers.empty()) {
    return directory.string() + ": empty (its disk directories would hold nothing)";
  }
  return checkTables(directory, content);
}

}  // namespace

// A new check belongs after those whose result it relies on, since each step may assume that the
// ones before it passed.
std::string checkProductTree(const fs::path& tree) {
  if (std::string problem = checkDirectory(tree); !problem.empty()) return problem;
  if (std::string problem = checkFirstDisk(tree / "first"); !problem.empty()) return problem;
  if (std::string problem = checkSystem(tree / "system"); !problem.empty()) return problem;
  for (const SourceGroup& group : sourceGroups()) {
    if (std::string problem = checkGroup(tree, group); !problem.empty()) return problem;
  }
  return "";
}

}  // namespace diskset
