// The table library's failure codes and their fixed texts. Codes 19 and
// above 22 are not in the table.
#pragma once

#include <string>

namespace fiximp::table_error {

inline constexpr int none = 0;
inline constexpr int unlinkFailed = 1;
inline constexpr int nameNotParseable = 2;
inline constexpr int nameDoesNotExist = 3;    // returned by no operation
inline constexpr int indexFields = 4;
inline constexpr int fieldCount = 5;
inline constexpr int fieldName = 6;
inline constexpr int fieldType = 7;
inline constexpr int noMemory = 8;
inline constexpr int lseekFailed = 9;
inline constexpr int createFailed = 10;
inline constexpr int headerRead = 11;         // header short or not a sound header
inline constexpr int headerWrite = 12;
inline constexpr int closeFailed = 13;
inline constexpr int seekOrigin = 14;
inline constexpr int seekInEmpty = 15;
inline constexpr int seekBeforeBegin = 16;
inline constexpr int seekAfterEnd = 17;
inline constexpr int blockRead = 18;          // block short or not a sound block
inline constexpr int blockWrite = 20;
inline constexpr int badHandle = 21;
inline constexpr int passwordProtected = 22;

// The codes above under the names of the other failures they stand for,
// so that each call site says what went wrong.
inline constexpr int openFailed = createFailed;            // the file cannot be opened
inline constexpr int firstRecordUnreadable = unlinkFailed;  // an open whose first record fails
inline constexpr int blockUnreachable = seekOrigin;        // a block's place cannot be reached
inline constexpr int appendRefused = blockWrite;           // an append the table cannot take

}  // namespace fiximp::table_error

namespace fiximp {

// The fixed text of a code, or "unknown error number: %3d" for any other.
std::string tableErrorText(int code);

}  // namespace fiximp
