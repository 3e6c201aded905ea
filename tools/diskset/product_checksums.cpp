/*
 * Builds the checksum report in memory and writes it out as the last step, so an unreadable file
 * ends the work before the list is touched. productFiles gathers pairs of a DOS name and a host
 * path, and writeProductChecksums sums each file, adds its line and keeps a running total. The
 * tables must already have been written to the program's disk directory, because their sums are
 * taken from there and not from their descriptions in the tree.
 */
#include "tools/diskset/product_checksums.h"

#include <algorithm>
#include <vector>

#include "platform/checksums/checksum_report.h"
#include "platform/checksums/file_sum.h"
#include "platform/text/ascii.h"
#include "tools/diskset/group_content.h"
#include "tools/diskset/group_writer.h"
#include "tools/diskset/host_files.h"

namespace diskset {
namespace fs = std::filesystem;
namespace {

// A file of the product directory: its name there ("EXAMPLES\README.TXT")
// and the file with its bytes.
struct ProductFile {
  std::string name;
  fs::path bytes;
};

// What an installation writes for its country group.
bool isWrittenByTheInstallation(const std::string& name) {
  return platform::equalsInAnyCase(name, "TANGRIM.CFG") || platform::equalsInAnyCase(name, "TANGRIM.SOR");
}

// Applied before the list is sorted, which affects the order: a backslash sorts after digits, so
// EXAMPLES1.TXT comes ahead of EXAMPLES\A.TXT, whereas a slash would put it behind.
std::string dosName(std::string relative) {
  std::replace(relative.begin(), relative.end(), '/', '\\');
  return relative;
}

std::vector<ProductFile> productFiles(const fs::path& tree, const fs::path& programDirectory) {
  std::vector<ProductFile> files = {{"NOTELY", tree / "first/NOTELY"},
                                    {"NOTELY.COM", tree / "first/NOTELY.COM"},
                                    {"TANGRIMK.EXE", tree / "system/TANGRIMK.EXE"}};
  const fs::path program = tree / "program";
  const GroupContent content = classifyGroupFiles(filesOf(program, true));
  for (const std::vector<std::string>* names : {&content.loose, &content.archiveMembers})
    for (const std::string& name : *names) files.push_back({dosName(name), program / name});
  std::error_code error;
  // A table whose description asks for no index has no .PX file, so only those files that exist
  // are listed.
  for (const std::string& table : content.tables)
    for (const char* extension : {".DB", ".PX"})
      if (fs::exists(programDirectory / (table + extension), error))
        files.push_back({table + extension, programDirectory / (table + extension)});
  // Filtered after everything is gathered, so the rule holds whichever directory a name came from.
  std::erase_if(files, [](const ProductFile& file) { return isWrittenByTheInstallation(file.name); });
  std::sort(files.begin(), files.end(), [](const ProductFile& a, const ProductFile& b) { return a.name < b.name; });
  return files;
}

}  // namespace

std::string writeProductChecksums(const fs::path& tree, const fs::path& programDirectory, const fs::path& root) {
  platform::SumBlock buffer;
  std::string report = platform::headingText();
  platform::SumFigures total;
  std::vector<fs::path> summed;
  for (const ProductFile& file : productFiles(tree, programDirectory)) {
    const platform::FileSum sum = platform::sumFile(fs::absolute(file.bytes).string(), buffer.bytes);
    if (sum.outcome != platform::SumOutcome::Summed) return file.bytes.string() + ": cannot be read";
    report += platform::fileLinePrefix(file.name) + platform::summedText(sum.figures.sum, sum.figures.length);
    // Totals are added only after a successful read, so they cover exactly the lines in the
    // report.
    total.add(sum.figures);
    summed.push_back(file.bytes);
  }
  report += platform::grandTotalsText(total.sum, total.length) + std::string(platform::kEndText);
  return writeBytes(root / kProductChecksumsName, report, newestTimeOf(summed));
}

}  // namespace diskset
