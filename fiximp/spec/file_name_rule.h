// The DOS file-name rule that names typed on the screens must meet: an
// optional drive letter and colon, path parts separated by single
// backslashes, parts of at most 8 characters, and points each followed by
// at most 3 characters up to the end of the text.
#pragma once

#include <string_view>

namespace fiximp {

struct FileNameVerdict {
  bool valid = false;
  bool hasExtension = false;  // a point was seen (meaningful when valid)
  explicit operator bool() const { return valid; }
};

// Whether text is a valid DOS file name, and whether it has an extension.
// Wildcards, blanks, forward slashes, doubled backslashes, colons after the
// drive and characters such as + = , ; [ ] < > | " are refused.
FileNameVerdict isValidFileName(std::string_view text);

}  // namespace fiximp
