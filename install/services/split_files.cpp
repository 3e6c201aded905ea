/*
 * Keeps one list of half-joined files, shared by the functions here and looked up by full path
 * without regard to case. joinPiece starts and extends entries, placeJoinedFiles takes out those
 * of one directory and hands them to placeCopies, and discardJoinedFiles empties the list.
 */
#include "install/services/split_files.h"

#include <optional>
#include <string>
#include <vector>

#include "install/services/install_paths.h"
#include "install/services/installer_exit.h"
#include "install/services/scratch_copy.h"
#include "platform/files/dos_path.h"
#include "platform/text/ascii.h"

namespace install {
namespace {

struct JoinedFile {
  PendingCopy copy;
  // The one number joinPiece accepts next; piece 1 is already in the copy when the entry is made.
  int nextPiece = 2;
};

std::vector<JoinedFile>& joinedFiles() {
  static std::vector<JoinedFile> files;
  return files;
}

JoinedFile* joinedFileAt(std::string_view placeAt) {
  for (JoinedFile& file : joinedFiles())
    if (platform::sameInAnyCase(file.copy.placeAt, placeAt)) return &file;
  return nullptr;
}

// The name of piece `number` of the file that `foundName` is a piece of.
std::string pieceName(std::string_view foundName, int number) {
  // The last character is the piece's digit: "X.ZI3" with number 1 gives "X.ZI1".
  return std::string(foundName.substr(0, foundName.size() - 1)) + std::to_string(number);
}

// Finds the entry by address, so `done` must point into the list; after the erase that pointer is
// stale.
void forget(const JoinedFile* done) {
  std::vector<JoinedFile>& files = joinedFiles();
  for (auto file = files.begin(); file != files.end(); ++file)
    if (&*file == done) {
      files.erase(file);
      return;
    }
}

// Whether the file lies in the directory: their host paths are compared, as
// two DOS paths may name one directory in other cases or through "..".
bool liesIn(const JoinedFile& file, const std::optional<std::string>& hostDirectory) {
  const std::string_view placeAt = file.copy.placeAt;
  const std::optional<std::string> its = platform::hostPath(placeAt.substr(0, placeAt.rfind('\\') + 1));
  // A directory without a host path matches nothing, so its files stay in the list.
  return its && hostDirectory && *its == *hostDirectory;
}

}  // namespace

void joinPiece(std::string_view target, std::string_view source, std::string_view foundName, int number) {
  const std::string placeAt = fullPath(target);
  JoinedFile* file = joinedFileAt(placeAt);
  if (number == 1) {
    if (file) {
      discardCopy(file->copy);
      forget(file);
    }
    joinedFiles().push_back({copyToScratch(target, source, "Cannot find file %s "), 2});
    return;
  }
  if (!file) abortInstallation("Cannot find file %s ", pieceName(foundName, 1));
  // After pieces 1 and 2, piece 4 ends here naming "X.ZI3"; so does a second piece 2.
  if (number != file->nextPiece) abortInstallation("Cannot find file %s ", pieceName(foundName, file->nextPiece));
  appendToScratch(file->copy, source);
  ++file->nextPiece;
}

void placeJoinedFiles(std::string_view directory) {
  std::string prefix = fullPath(directory);
  if (!prefix.ends_with('\\')) prefix += '\\';
  const std::optional<std::string> hostDirectory = platform::hostPath(prefix);
  std::vector<PendingCopy> complete;
  std::vector<JoinedFile> waiting;
  for (JoinedFile& file : joinedFiles()) {
    if (liesIn(file, hostDirectory)) {
      complete.push_back(file.copy);
    } else {
      waiting.push_back(file);
    }
  }
  // Done before placing, so that discardJoinedFiles no longer sees the copies handed to
  // placeCopies.
  joinedFiles().swap(waiting);
  placeCopies(complete);
}

void discardJoinedFiles() {
  for (JoinedFile& file : joinedFiles()) discardCopy(file.copy);
  joinedFiles().clear();
}

}  // namespace install
