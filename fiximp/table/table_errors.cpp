// Texts of the failure codes, exactly as the system shows them.
#include "fiximp/table/table_errors.h"

#include <array>
#include <cstdio>

namespace fiximp {
namespace {

// Maps a failure code to its text by using the code as the index, so each entry's position must
// equal its constant in table_error, and a gap needs a nullptr to keep later texts in place.
constexpr std::array<const char*, 23> kTexts = {
    "no error",
    "unlink failed - write protected disk or r/o file ?",
    "table name not parseable",
    "table name doesn't exist",
    "index fields not supported",
    "number fields must be between 1 and 255",
    "invalid field name",
    "invalid field type",
    "no memory - malloc failure",
    "unable to lseek",
    "unable to create file",
    "unable to read rd",
    "unable to write rd",
    "unable to close table",
    "unable to tSeek - origin error",
    "no tSeek allowed in empty file",
    "attempt to tSeek before begin of file",
    "attempt to tSeek after end of file",
    "unable to read",
    nullptr,  // 19 is not a code
    "unable to write",
    "invalid table pointer ",
    "table is password protected",
};

}  // namespace

std::string tableErrorText(int code) {
  // The range test must come first: it keeps negative codes and those from 23 up from indexing the
  // array.
  if (code >= 0 && code < static_cast<int>(kTexts.size()) && kTexts[code]) return kTexts[code];
  // Room for any int: 22 characters of prefix, at most 11 for the number and the terminator make
  // 34.
  char text[48];
  std::snprintf(text, sizeof text, "unknown error number: %3d", code);
  return text;
}

}  // namespace fiximp
