// Files split across disk directories. A piece's name is the file's name
// with its last character replaced by the piece's number (TANGRIM.EX1,
// BRAXEL.ZI2); the installer joins the pieces, in disk order, back into
// one file whose name it derives from the piece's name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace diskset {

// The name the installer joins a piece into: X.ZIn gives X.ZIP; X.EXn gives
// SWRIT.EXE when the name holds SWRIT, else TANGRIM.EXE when it holds
// TANGRIM, else X.EXE. Nothing for a name that is no piece.
std::optional<std::string> joinedNameOf(std::string_view pieceName);

// The name of piece `number` (1 to 9) of a file.
std::string pieceNameOf(std::string_view name, int number);

// Whether a file may be split: its pieces join back under its own name
// (so X.ZIP and X.EXE, but not TANGRIMK.EXE, whose pieces would become
// TANGRIM.EXE).
bool splittable(std::string_view name);

// A run of bytes of one file placed in one disk directory. `number` is 0
// when the directory holds the whole file, else the piece's number.
struct Piece {
  size_t item;
  size_t directory;
  int number;
  uint64_t offset;
  uint64_t length;
};

// Lays the files (by size, in order) one after another and cuts the run
// into `directoryCount` parts of equal size (the last one smaller), so that
// every directory holds something; a file that a cut falls into is split.
// A file of no bytes goes whole where it begins.
std::vector<Piece> cutAcrossDirectories(const std::vector<uint64_t>& sizes, size_t directoryCount);

}  // namespace diskset
