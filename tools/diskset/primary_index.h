// The primary index that stands beside a sample table (NAME.PX). Its format
// belongs to the database product; the installer only stamps two bytes of
// its header. The builder writes a stand-in of the header's length alone:
//
//   offset  width  value
//   0x00    0x2C   zero bytes
//   0x2C    1      the table's stamp (its header byte 0x2D) mod 255: what
//                  the installer's stamping puts there for sort order 0
//   0x2D    0x2B   zero bytes
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace diskset {

inline constexpr size_t kIndexLength = 0x58;
inline constexpr size_t kIndexTableStamp = 0x2C;
static_assert(kIndexTableStamp < 0x29 + 5 && 0x29 + 5 <= kIndexLength,
              "the five bytes the installer stamps lie inside the stand-in");

// Writes the index; "" on success, else what failed.
std::string writePrimaryIndex(const std::filesystem::path& index, uint8_t tableStamp);

}  // namespace diskset
