// The answers file of an installation without a terminal (install --answers
// FILE): one item a line, a key, a colon and its value, keys in any case; a
// '#' at the start of a line or of a word starts a comment.
//
//   type: hard-disk             # hard-disk | network | optional
//   source: A
//   destination: C
//   directory: C:\TGRM35        # the product directory (for optional: the installed one)
//   country: 3                  # 1 to 5, as the country-group menu numbers them
//   package: Orvanel C:\TGRM35\KELPIN
//   package: Formsmith          # no path: the package's default directory
//
// type, source, destination and directory come once each, country once for
// the product types and never for optional; packages (Orvanel, Brisquet,
// Scriptwright or SWRIT, Veilard, Formsmith, Tessary, in any case) come in
// the order they are installed, each at most once. This is the file's form
// only: whether a value is right is what its question checks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace install {

enum class InstallationType { HardDisk, Network, Optional };

// A value as the file gives it, and its line (from 1).
struct AnswerItem {
  std::string value;
  int line = 0;
};

struct PackageItem {
  int number = 0;                   // on the optional-software menu
  std::optional<std::string> path;  // none: the path its question offers
  int line = 0;
};

struct InstallationAnswers {
  InstallationType type = InstallationType::HardDisk;
  AnswerItem typeItem;
  AnswerItem source;
  AnswerItem destination;
  AnswerItem directory;
  std::optional<AnswerItem> country;
  std::vector<PackageItem> packages;
};

// Where a file went wrong: its line (0 for the file as a whole) and why.
struct AnswersFileError {
  int line = 0;
  std::string message;
};

struct ParsedAnswers {
  InstallationAnswers answers;
  std::optional<AnswersFileError> error;  // the first fault of the file's form
};

ParsedAnswers parseAnswers(std::string_view text);

}  // namespace install
