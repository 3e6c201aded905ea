// The sort-order stamp: the number that stands for a sort order, taken from
// the name in the head of a sort-order file. The installed product's sort
// order is stamped into the tables of the optional packages; installing a
// sort-order file reads its name the same way, so that a file without a
// proper head stops the installation before it is copied.
//
// Head of a sort-order file (the first 50 bytes): somewhere in it, the sort
// order's name between two double-quote characters (0x22). Nothing else of
// the file is read here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace install {

inline constexpr std::size_t kSortOrderHeadSize = 50;

// Program-wide: set by the last readSortOrderName, read by the stamping.
inline std::uint16_t sortOrderStamp = 0;

// 0 for the name "ascii" exactly (lower case); otherwise the sum of the
// name's character codes, each taken as a signed 8-bit value, wrapping at
// 65,536.
std::uint16_t sortOrderStampOf(std::string_view name);

// Reads the head of the sort-order file at `path`, sets sortOrderStamp from
// the quoted name and returns it. A file that cannot be opened ends the
// installation with "Cannot open file %s " (the path); a head shorter than
// 50 bytes or without a quoted name in it with "Cannot read file %s "
// naming "TANGRIM.SOR".
std::uint16_t readSortOrderName(std::string_view path);

}  // namespace install
