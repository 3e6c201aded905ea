// DOS drives and paths on a Linux host.
//
// A DOS path is an optional drive letter and colon, then parts separated by
// '\' or '/'. Drives map to host directories through DOS_DRIVES
// ("A=/media/floppy,C=/home/me/dos"); a path that begins with '/' is a host
// absolute path taken as it is. Existing names are found without regard to
// case, as on DOS.
//
// A drive can also be a floppy image, an entry whose path is a regular
// file, or a list of disks: several paths separated by '|', each an image
// or a directory ("A=/srv/set35/disk1.img|/srv/set35/disk2.img",
// "A=/srv/set/disk1|/srv/set/disk2"; a single image that may be missing at
// start is written with a '|' after it). The first disk is in the drive at
// start. A directory is served as it is; an image's tree is read with
// mtools into a private scratch directory the first time it is used, and
// served from there, write-protected (EROFS). A disk that is missing or
// cannot be read makes the drive not ready, with the reason on standard
// error. insertDiskHolding changes the disk.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The drives a program has when DOS_DRIVES does not name them: C: the
// working directory, and for a program run from its distribution disk also
// A: the directory that holds it.
enum class DriveDefaults { WorkingDirectoryAsC, AlsoProgramDirectoryAsA };

// Reads DOS_DRIVES and sets up the drive map, the current drive and each
// drive's current directory. Called once at program start; tests call it
// again after changing the environment or the working directory.
// WorkingDirectoryAsC: C: is the working directory unless DOS_DRIVES names it.
// AlsoProgramDirectoryAsA: also A: is the directory holding the running program.
// The current drive is the one whose directory holds the working directory
// most deeply, its current directory the rest of the way (C:\ if no drive
// holds it). Malformed DOS_DRIVES entries are skipped; relative directories
// are taken from the working directory. Everything below initialises the
// drives itself if no call came first.
void initDrives(DriveDefaults defaults = DriveDefaults::WorkingDirectoryAsC);
// What initDrives skipped in DOS_DRIVES, as one line for the user, or "".
const std::string& driveMapProblem();

// Drive letters are numbered A = 0 ... Z = 25.
// The host directory of a mapped drive (for images, the tree of the one in
// the drive); else nullopt, errno ENODEV (ENOMEDIUM: an image that cannot
// be read).
std::optional<std::string> driveDirectory(int drive);
int currentDrive();
bool setCurrentDrive(int drive);       // false if the drive is not mapped
int logicalDriveCount();               // position of the highest mapped letter (A = 1)
bool driveMapped(int drive);
bool driveReady(int drive);            // mapped and its directory (its disk's tree) is there
bool isDiskListDrive(int drive);       // its disks are a list of images and directories
bool isWriteProtectedDrive(int drive);  // the disk in it is a floppy image
// For a drive of a disk list: every image whose file changed since its tree
// was read (another file put in its place, or the file rewritten) is read
// again when next used. A disk request calls it, as a user may have changed
// the disks meanwhile.
void rereadChangedImages(int drive);
// For a drive of a disk list: puts in the drive the first of its disks
// whose tree holds `markerPath` (a DOS path, as a disk request names its
// marker), at its root as a freshly inserted disk is, and returns true; when
// none does, the drive keeps the disk it had and the answer is false.
// Images that changed are read again first; a disk that cannot be read is
// passed over (why, once, on standard error). A drive of a host directory
// is left alone (false): its disk is changed outside the program.
bool insertDiskHolding(int drive, std::string_view markerPath);
// The drive a DOS path lies on (its letter, else the current drive); -1 for
// a host path ('/...') or a drive that is not mapped.
int driveOf(std::string_view dosPath);
// True for the errors that mean a drive is not ready (no medium, a device
// that is gone, an I/O error): the ones a device-error handler may retry.
bool isNotReadyError(int errorNumber);

// Why a file on the drive of the latest DOS path translated cannot be
// there: "drive D: is mapped to /mnt/usb, which is missing" when that
// drive's host directory does not exist, "drive A: holds the floppy image
// /srv/d.img, which is write-protected" when a write was refused there;
// otherwise "" (why a disk of a list cannot be read is told on standard
// error when it is first met). For the message of
// a failure that path met (ENOENT alone would not say which directory).
std::string missingDriveText();

// The current directory of a drive as a DOS path without drive ("\" or
// "\SUB\DIR"), and changing it (false if no such directory).
std::string currentDirectory(int drive);
bool changeDirectory(std::string_view dosPath);

// Translates a DOS path to a host path. Every part that exists in another
// case is replaced by the existing name; parts that do not exist stay as
// written (so a file being created gets the name as written). ".." never
// climbs above a drive's directory. Returns nullopt (errno ENODEV) for a
// path on an unmapped drive, and with the host's errno when a directory on
// the way could not be looked at because its drive is not ready.
std::optional<std::string> hostPath(std::string_view dosPath);
// As hostPath, for a path about to be created, written, removed or changed:
// a path on a drive that holds a floppy image fails with EROFS, as on a
// write-protected disk.
std::optional<std::string> hostPathForWriting(std::string_view dosPath);
// The host directory of the current drive's current directory: where a
// program started from this one runs, so that "the current directory" means
// the same to both. nullopt when the current drive is not mapped.
std::optional<std::string> currentHostDirectory();

}  // namespace platform
