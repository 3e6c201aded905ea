// The installer's one fatal exit, and the run state it puts back: the task
// name shown in " %s canceled ", the drive and directory current when the
// menu loop began, and the staged copy of the unpacker that must not be
// left behind.
#pragma once

#include <string>
#include <string_view>

namespace install {

void setTaskName(std::string_view name);
const std::string& taskName();

// Records the current drive and directory (at most 80 characters, e.g.
// "C:\TANGRIM") as the start directory.
void recordStartDirectory();
const std::string& startDirectory();
// Makes the start directory's drive and directory current again (nothing
// when none was recorded).
void returnToStartDirectory();

void setUnpackerPath(std::string_view path);
const std::string& unpackerPath();
// Deletes the staged unpacker; a missing file or no path is no error. False
// when it is there and cannot be deleted.
bool removeUnpacker();

// Never returns: removes the staged unpacker and the scratch files of the
// copies not yet in place, shows `message` (may be
// empty) on row 2 and " %s canceled " with the task name on row 3 in white
// on red, gives the display back, returns to the start directory, puts
// Ctrl-Break checking back and ends the program with status 1.
[[noreturn]] void abortInstallation(std::string_view message);
// abortInstallation with a message whose one "%s" is filled with `text`.
[[noreturn]] void abortInstallation(const char* format, std::string_view text);
// The same, for a call of the system that has just failed: its reason
// (errno as it is at the call) is written to standard error after the
// terminal is given back, "install: C:\TGRM35: Read-only file system".
[[noreturn]] void abortOnFailedCall(const char* format, std::string_view text);
// A run that a signal stopped ends as a confirmed Esc ends it, with the
// status of a program that the signal ended: 128 + its number.
[[noreturn]] void cancelForSignal(int signalNumber);

// A line the fatal exit writes to the terminal after its messages, once the
// display is given back: what an outside program said about its failure.
void addClosingNote(std::string_view line);

// The "%s canceled " line with the task name (no leading space), as the
// device-error exit shows it.
std::string canceledLine();

}  // namespace install
