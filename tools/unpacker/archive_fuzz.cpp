// Fuzz target for the whole unpacker: any bytes as the archive, unpacked
// as the installer runs it (every entry into the working directory, or one
// named member into a destination).
//
// The destination holds a file to be overwritten and a symbolic link to a
// directory beside it. Whatever the archive, nothing is written outside
// the destination (the link's directory stays empty, the archive is
// unchanged), nothing in it is a link, device or FIFO but that one link,
// nothing is executable or set-ID, no scratch file of the run is left,
// and the working directory is given back. Every entry unpacked again with
// worker threads inflating members ahead gives the same files, messages
// and status as one thread.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tools/unpacker/unpack.h"
#include "tools/unpacker/unpacker.h"

namespace {

namespace fs = std::filesystem;

const fs::path& root() {
  static const fs::path path = fs::path(tangrim_fuzz::workDirectory()) / "run";
  return path;
}
fs::path destination() { return root() / "dest"; }
fs::path outside() { return root() / "outside"; }
fs::path archivePath() { return root() / "ARCHIVE.ZIP"; }

void makeDestination(std::string_view archive) {
  fs::remove_all(root());
  fs::create_directories(destination());
  fs::create_directories(outside());
  fs::create_directory_symlink("../outside", destination() / "LINK");
  tangrim_fuzz::writeWholeFile(destination() / "OLD.TXT", "old");
  tangrim_fuzz::writeWholeFile(archivePath(), archive);
}

int unpackArchive(bool oneMember, const std::string& member, std::string& messages) {
  std::ostringstream out, err;
  if (::chdir(destination().c_str()) != 0) std::abort();
  const std::vector<std::string> args =
      oneMember ? std::vector<std::string>{"unzip.exe", "-o", archivePath(), destination(), member}
                : std::vector<std::string>{"unzip.exe", "/o", archivePath()};
  const int status = unpacker::runUnpacker(args, out, err);
  if (fs::current_path() != destination() || !out.str().empty()) std::abort();
  messages = err.str();
  return status;
}

// Every entry, with workers that inflate every member they are given.
int unpackWithWorkers(std::string& messages) {
  std::ostringstream err;
  const int status = unpacker::unpack({.archive = archivePath(), .destination = destination(),
                                       .inflateWorkers = 2, .runWaitsForWorkers = true},
                                      "unzip.exe", err);
  messages = err.str();
  return status;
}

// The destination's paths, each with its kind and a file's bytes.
std::map<std::string, std::string> contentsOfDestination() {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(destination())) {
    const std::string path = entry.path().lexically_relative(destination());
    const fs::file_status status = entry.symlink_status();
    contents[path] = status.type() == fs::file_type::regular
                         ? "file " + tangrim_fuzz::readWholeFile(entry.path()).value_or("")
                         : "other";
  }
  return contents;
}

bool isScratchName(const std::string& name) {
  std::string end = std::to_string(::getpid());
  end.insert(0, 1, '.');
  end += ".part";
  return name.size() > end.size() + 1 && name.front() == '.' && name.ends_with(end);
}

void checkEntry(const fs::directory_entry& entry) {
  const fs::file_status status = entry.symlink_status();
  const fs::perms perms = status.permissions();
  const fs::perms never = fs::perms::set_uid | fs::perms::set_gid | fs::perms::sticky_bit;
  if (isScratchName(entry.path().filename())) std::abort();
  switch (status.type()) {
    case fs::file_type::regular:
      if ((perms & (never | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec)) !=
          fs::perms::none)
        std::abort();
      break;
    case fs::file_type::directory:
      if ((perms & never) != fs::perms::none) std::abort();
      break;
    case fs::file_type::symlink:
      if (entry.path() != destination() / "LINK" || fs::read_symlink(entry.path()) != "../outside")
        std::abort();
      break;
    default: std::abort();
  }
}

void checkNothingOutside(std::string_view archive) {
  if (!fs::is_empty(outside()) || tangrim_fuzz::readWholeFile(archivePath()) != archive) std::abort();
  size_t beside = 0;
  for (const auto& entry : fs::directory_iterator(root())) {
    (void)entry;
    ++beside;
  }
  if (beside != 3) std::abort();  // the archive, the destination, the link's directory
  for (const auto& entry : fs::recursive_directory_iterator(destination())) checkEntry(entry);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tangrim_fuzz::FuzzInput input(data, size);
  const bool oneMember = input.takeByte() & 1;
  const std::string member(input.takeText());
  makeDestination(input.rest());
  std::string messages;
  const int status = unpackArchive(oneMember, member, messages);
  if (status < unpacker::kExitAllWritten || status > unpacker::kExitWriteFailed || status == unpacker::kExitUsage)
    std::abort();
  checkNothingOutside(input.rest());
  if (!oneMember) {
    const std::map<std::string, std::string> oneThread = contentsOfDestination();
    if (::chdir(tangrim_fuzz::workDirectory().c_str()) != 0) std::abort();
    makeDestination(input.rest());
    std::string workerMessages;
    if (unpackWithWorkers(workerMessages) != status || workerMessages != messages ||
        contentsOfDestination() != oneThread)
      std::abort();
    checkNothingOutside(input.rest());
  }
  if (::chdir(tangrim_fuzz::workDirectory().c_str()) != 0) std::abort();
  return 0;
}
