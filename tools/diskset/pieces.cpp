/*
 * Turns file names into piece names and back, and works out where a run of files is cut.
 * splittable sends a name through pieceNameOf and then joinedNameOf, so a change to either one
 * changes which files may be split. cutAcrossDirectories works on sizes alone and reports files by
 * their position in the list.
 */
#include "tools/diskset/pieces.h"

#include <algorithm>

namespace diskset {

std::optional<std::string> joinedNameOf(std::string_view pieceName) {
  if (pieceName.size() < 3) return std::nullopt;
  const char last = pieceName.back();
  if (last < '0' || last > '9') return std::nullopt;
  const std::string_view kind = pieceName.substr(pieceName.size() - 3, 2);
  std::string joined(pieceName);
  if (kind == "ZI") {
    joined.back() = 'P';
    return joined;
  }
  if (kind != "EX") return std::nullopt;
  if (pieceName.find("SWRIT") != std::string_view::npos) return "SWRIT.EXE";
  if (pieceName.find("TANGRIM") != std::string_view::npos) return "TANGRIM.EXE";
  joined.back() = 'E';
  return joined;
}

std::string pieceNameOf(std::string_view name, int number) {
  std::string piece(name);
  piece.back() = static_cast<char>('0' + number);
  return piece;
}

bool splittable(std::string_view name) {
  return !name.empty() && joinedNameOf(pieceNameOf(name, 1)) == name;
}

std::vector<Piece> cutAcrossDirectories(const std::vector<uint64_t>& sizes, size_t directoryCount) {
  uint64_t total = 0;
  for (uint64_t size : sizes) total += size;
  // Rounded up so that the shares cover the whole run: 13000 and 24000 bytes over 4 directories
  // give 9250 each. The floor of 1 keeps the division below valid when there are no bytes.
  const uint64_t share = std::max<uint64_t>(1, (total + directoryCount - 1) / directoryCount);
  const auto directoryAt = [&](uint64_t at) { return std::min<size_t>(at / share, directoryCount - 1); };
  std::vector<Piece> pieces;
  uint64_t start = 0;
  for (size_t item = 0; item < sizes.size(); ++item) {
    const uint64_t end = start + sizes[item];
    const size_t first = directoryAt(start);
    // The last byte lies at end - 1; an empty file has none, so it stays in the directory where it
    // starts.
    const size_t last = sizes[item] == 0 ? first : directoryAt(end - 1);
    for (size_t directory = first; directory <= last; ++directory) {
      const uint64_t from = std::max(start, directory * share);
      const uint64_t to = directory == last ? end : (directory + 1) * share;
      const int number = first == last ? 0 : static_cast<int>(directory - first + 1);
      pieces.push_back({item, directory, number, from - start, to - from});
    }
    start = end;
  }
  return pieces;
}

}  // namespace diskset
