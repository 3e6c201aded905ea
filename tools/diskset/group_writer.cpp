/*
 * Turns one source directory into files spread over one or more disk directories. What the archive
 * takes is packed in the work directory first, and the archive then joins the loose programs in
 * one list of carried files. That list is sorted, cut into pieces and copied out, after which the
 * tables are generated into the first directory. Last comes a check that no directory stayed
 * empty. Errors travel back as text, with "" for success.
 */
#include "tools/diskset/group_writer.h"

#include <algorithm>

#include "platform/files/file_time.h"
#include "tools/diskset/group_content.h"
#include "tools/diskset/host_files.h"
#include "tools/diskset/pieces.h"
#include "tools/diskset/sample_table.h"
#include "tools/diskset/zip_writer.h"

namespace diskset {
namespace fs = std::filesystem;
namespace {

// A file the disks carry as it is, perhaps in pieces.
struct Carried {
  std::string name;
  fs::path source;
  uint64_t size = 0;
  // Whole seconds since the epoch; each piece cut from the file gets this same stamp.
  int64_t time = 0;
};

std::string makeArchive(const fs::path& source, const std::string& name,
                        const std::vector<std::string>& members, const fs::path& work,
                        std::vector<Carried>& carried) {
  std::vector<ArchiveMember> entries;
  std::vector<fs::path> paths;
  for (const std::string& member : members) {
    entries.push_back({member, source / member});
    paths.push_back(source / member);
  }
  const fs::path archive = work / name;
  if (std::string problem = writeZipArchive(archive, entries); !problem.empty()) return problem;
  // The archive takes the time of its newest member, not the moment of packing, so unchanged
  // sources give the same stamp on each run.
  const int64_t time = newestTimeOf(paths);
  std::error_code error;
  // The size can be taken only once the archive is complete, because the cutting works from it.
  const uint64_t size = fs::file_size(archive, error);
  if (error || !setModificationTime(archive, time)) return archive.string() + ": cannot be looked at";
  carried.push_back({name, archive, size, time});
  return "";
}

std::string addLoose(const fs::path& source, const std::vector<std::string>& names,
                     std::vector<Carried>& carried) {
  for (const std::string& name : names) {
    std::error_code error;
    const uint64_t size = fs::file_size(source / name, error);
    const std::optional<int64_t> time = modificationTime(source / name);
    if (error || !time) return (source / name).string() + ": cannot be read";
    carried.push_back({name, source / name, size, *time});
  }
  return "";
}

// Pieces refer to files by index, so sizes must stay in the same order as carried. Piece number 0
// marks a file that keeps its own name; other numbers get a name from pieceNameOf.
std::string writePieces(const std::vector<Carried>& carried, const std::vector<fs::path>& directories) {
  std::vector<uint64_t> sizes;
  for (const Carried& file : carried) sizes.push_back(file.size);
  for (const Piece& piece : cutAcrossDirectories(sizes, directories.size())) {
    const Carried& file = carried[piece.item];
    const std::string name = piece.number == 0 ? file.name : pieceNameOf(file.name, piece.number);
    std::string problem =
        copyBytes(file.source, piece.offset, piece.length, directories[piece.directory] / name, file.time);
    if (!problem.empty()) return problem;
  }
  return "";
}

// A table is made as at its description's time stamp, to the hundredth.
std::string writeTables(const fs::path& source, const std::vector<std::string>& tables,
                        const fs::path& directory) {
  for (const std::string& table : tables) {
    // The list holds bare names, so the suffix that classifyGroupFiles cut off is put back: "NAME"
    // is read from "NAME.table".
    const fs::path file = source / (table + std::string(kTableSuffix));
    const std::optional<std::string> text = readWhole(file);
    const std::optional<platform::FileTime> time = exactModificationTime(file);
    if (!text || !time) return file.string() + ": cannot be read";
    const ParsedTableDescription parsed = parseTableDescription(*text);
    if (!parsed.problem.empty()) return file.string() + ": " + parsed.problem;
    std::string problem = writeSampleTable(directory, table, parsed.description, platform::toLocalTime(*time));
    if (!problem.empty()) return (directory / table).string() + ": " + problem;
  }
  return "";
}

// An empty directory here means the group had too little to fill its share. The host paths and
// group.directories run in parallel, so index i names the same directory in both.
std::string checkNothingEmpty(const SourceGroup& group, const std::vector<fs::path>& directories) {
  for (size_t i = 0; i < directories.size(); ++i) {
    std::error_code error;
    if (fs::is_empty(directories[i], error)) {
      return group.source + " is too small to spread over \\" + group.directories[i] +
             "\\ and the other directories it fills";
    }
  }
  return "";
}

}  // namespace

// A file whose time cannot be read counts as 0, so it never raises the result, and neither does a
// time before 1970.
int64_t newestTimeOf(const std::vector<fs::path>& files) {
  int64_t newest = 0;
  for (const fs::path& file : files) newest = std::max(newest, modificationTime(file).value_or(0));
  return newest;
}

// At least one directory is needed, since the tables go to the front one. The archive in the work
// directory is the source of its pieces and has to stay there until writePieces is done.
std::string writeGroup(const fs::path& tree, const SourceGroup& group,
                       const std::vector<fs::path>& directories, const fs::path& work) {
  const fs::path source = tree / group.source;
  const GroupContent content = classifyGroupFiles(filesOf(source, true));
  std::vector<Carried> carried;
  if (!content.archiveMembers.empty()) {
    std::string problem = makeArchive(source, group.archiveName, content.archiveMembers, work, carried);
    if (!problem.empty()) return problem;
  }
  if (std::string problem = addLoose(source, content.loose, carried); !problem.empty()) return problem;
  // The archive was added first; sorting puts it in its place by name among the programs, and this
  // order is the one handed to the cutting.
  std::sort(carried.begin(), carried.end(), [](const Carried& a, const Carried& b) { return a.name < b.name; });
  if (std::string problem = writePieces(carried, directories); !problem.empty()) return problem;
  // The tables come before the emptiness check because they too can fill the first directory.
  if (std::string problem = writeTables(source, content.tables, directories.front()); !problem.empty()) {
    return problem;
  }
  return checkNothingEmpty(group, directories);
}

}  // namespace diskset
