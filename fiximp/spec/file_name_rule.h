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

// The rule for a file named at a prompt, in the editor or in a spec text: a
// name that holds a '/' is a host path (platform/files/host_path.h), to which no
// DOS rule applies but which must hold no control character
// (isUsableHostPath); any other name must pass isValidFileName.
bool isAcceptedFileName(std::string_view text);

}  // namespace fiximp
