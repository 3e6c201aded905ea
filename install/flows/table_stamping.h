// Table stamping: after an optional package's tables are in place, each
// table and its primary index are told the sort order of the installed
// product. Only the header bytes below are touched; the tables are not
// parsed.
//
// Bytes 0x29 to 0x2D of a table (".DB") and of its primary index (".PX",
// same drive, directory and base name), read and written back as one piece:
//
//   offset  table                        primary index
//   0x29    low byte of the stamp        low byte of the stamp
//   0x2A    as read                      as read
//   0x2B    as read                      as read
//   0x2C    as read                      (table's 0x2D + stamp) mod 255, in
//                                        16-bit unsigned arithmetic
//   0x2D    as read; read for the index  as read
//
// Every file is opened, locked (exclusive), changed and closed before the
// next one is looked at. A stamp that cannot be written ends the
// installation with its message; none is ever skipped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace install {

// Shows the busy box with `title`, reads the sort-order stamp of
// productDirectory's "TANGRIM.SOR" and stamps every table of `directory`
// (a path with drive). A final backslash is added to `directory` in place
// when it lacks one.
void stampPackageTables(std::string& directory, std::string_view productDirectory, std::string_view title);

// Stamps each table of `directory` (ending in a backslash) with
// sortOrderStamp, and its primary index when there is one. Esc (a key
// waiting between files) ends the installation at once, without asking.
void stampTables(std::string_view directory);

// Stamps one table; returns its byte 0x2D.
std::uint8_t stampTable(std::string_view path);
// Stamps one primary index, given its table's byte 0x2D.
void stampIndex(std::string_view path, std::uint8_t tableByte);

}  // namespace install
