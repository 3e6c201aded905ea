// The path questions: the product directory on the destination drive, and
// the full path of an optional package; and making the chosen directory
// (created when needed, one level at most) the current one of its drive.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "install/services/drive_entry.h"

namespace install {

// The question's box with its 48-column entry band, shown; returns where
// the band starts.
AnswerPosition drawPathPromptBox(std::string_view prompt);

// Asks for the product directory on `destinationDrive`, offering "TGRM35"
// the first time and `directoryName` after that. With `create` the
// directory is created and entered; without it, it must exist. Sets
// `directoryName` and `installPath`. A file's answer is taken instead.
void askProductDirectory(std::string_view prompt, bool create);
// The same with a file's answer (C:\TGRM35 on the destination drive, or
// TGRM35 as typed after the field's fixed "C:\"): the question's checks and
// acceptance; one it refuses ends the run with its message, one on another
// drive or longer than the field's 45 characters with a message of our own.
void answeredProductDirectory(const Answer& answer, bool create);
// As at the start of a run: the next product question offers "TGRM35".
void resetFirstDirectory();

// Asks for the path of a package, `path` holding its default, and returns
// with the accepted path in it, as enterInstallDirectory rewrote it (C:NAME
// comes back as C:\NAME, so that every later step names the directory it
// made); sets `installPath` and `destinationDrive`, makes that drive
// current and enters the directory.
void askPackagePath(std::string& path, std::string_view packageName);
// The same with a file's answer (the offered `path` when it gives none);
// longer than the field's 48 characters it is refused.
void answeredPackagePath(const Answer& answer, std::string& path);

// The checks of both questions on a file's answer before the run, making
// and entering nothing; one they refuse ends the run as the question does.
// Each returns the directory the question would give (C:\NAME for C:NAME).
// On `drive`, with `create` a directory to be made, without it one that
// must exist:
std::string checkProductDirectoryAnswer(const Answer& answer, char drive, bool create);
// `offered` is the path the question would offer; `madeBefore` the
// directories the run makes before it (whose parents count as there).
std::string checkPackagePathAnswer(const Answer& answer, std::string_view offered,
                                   std::span<const std::string> madeBefore);

// Creates (one level at most) and enters `installPath`, and holds it for
// this installation (directory_lock.h). False, with the system's
// description shown, when the parent of a new directory is missing; a
// directory that can be neither created nor entered ends the installation
// with "Cannot access directory %s ", one that another installation holds
// with "Directory %s is in use by another installation ".
bool enterInstallDirectory();

}  // namespace install
