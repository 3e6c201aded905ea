// The country settings of the product's configuration file "TANGRIM.CFG".
//
// Its first 412 bytes (16-bit words little-endian) are read and written
// back; only these fields change, and bytes after offset 411 are never
// touched:
//
//   offset       size  meaning
//   0x61 (97)    word  1 for country groups 3, 4 and 5; as it was for 1, 2
//   0x69 (105)   word  format mark, 2347 (bytes 2B 09); any other value: the
//                      file is not usable and nothing is written
//   0x70 (112)   byte  country setting
//   0x71 (113)   byte  country setting
//   0x72 (114)   byte  country setting
//
//   group                     0x71  0x72  0x70  word 0x61
//   1 United States             0     0     0   as it was
//   2 English International     0     2     0   as it was
//   3 European                  3     2     1   1
//   4 Swedish/Finnish           3     2     0   1
//   5 Norwegian/Danish          3     2     0   1
//   any other                 as it was
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace install {

inline constexpr std::size_t kProductConfigHeadSize = 412;
inline constexpr std::uint16_t kProductConfigFormatMark = 2347;
using ProductConfigHead = std::array<std::uint8_t, kProductConfigHeadSize>;

// Sets the fields of `group` in the head.
void setCountryGroup(ProductConfigHead& head, int group);

// Writes the settings of `group` into "TANGRIM.CFG" in the current
// directory of `drive` (the installation directory), in place and under an
// exclusive lock. Failures end the installation: "Cannot open file %s ",
// "File %s is in use by another program ", "Cannot read file %s " (shorter
// than 412 bytes, or not the format mark), "Insufficient space to copy file
// %s " (the write; the old bytes are put back where the write got only part
// of the way).
void applyCountryGroup(char drive, int group);

}  // namespace install
