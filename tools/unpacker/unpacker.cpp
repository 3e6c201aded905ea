#include "tools/unpacker/unpacker.h"

#include <cstdlib>
#include <optional>

#include "platform/process/front_door.h"
#include "tools/unpacker/unpack.h"

namespace unpacker {
namespace {

constexpr const char* kHelpText =
    "Extracts ZIP archives, overwriting without questions and keeping the\n"
    "members' times. -o writes the one MEMBER (named in any case, with \\ or /)\n"
    "into DESTINATION; /o writes every entry into the working directory.\n"
    "Entries that would write outside the destination (absolute, drive-letter\n"
    "or \"..\" names, links, devices, FIFOs) are refused.\n"
    "Exit status: 0 all written, 1 an entry refused, 2 usage, 3 the archive is\n"
    "missing or damaged, 4 no such member, 5 a member could not be written.\n";

std::string programNameOf(std::span<const std::string> args) {
  if (args.empty() || args[0].empty()) return "unpacker";
  const size_t slash = args[0].rfind('/');
  return slash == std::string::npos ? args[0] : args[0].substr(slash + 1);
}

std::string usageText(const std::string& name) {
  return "usage: " + name + " -o ARCHIVE DESTINATION MEMBER\n" +
         "       " + name + " /o ARCHIVE\n";
}

// The archive's times are local times, converted once for each header.
// With TZ unset, the C library looks at /etc/localtime again for every
// conversion (four system calls an entry); naming that zone file once
// keeps the same zone without them.
void keepLocalZoneLoaded() { ::setenv("TZ", ":/etc/localtime", 0); }

std::optional<Request> requestOf(std::span<const std::string> arguments) {
  if (arguments.size() == 4 && arguments[0] == "-o")
    return Request{.archive = arguments[1], .destination = arguments[2], .member = arguments[3]};
  if (arguments.size() == 2 && arguments[0] == "/o") return Request{.archive = arguments[1], .destination = ".", .member = std::nullopt};
  return std::nullopt;
}

}  // namespace

int runUnpacker(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  const std::string name = programNameOf(args);
  const std::span<const std::string> arguments = args.empty() ? args : args.subspan(1);
  switch (platform::frontDoorOf(arguments)) {
    case platform::FrontDoor::Help: out << usageText(name) << kHelpText; return kExitAllWritten;
    case platform::FrontDoor::Version: out << platform::versionText("unpacker"); return kExitAllWritten;
    case platform::FrontDoor::None: break;
  }
  const std::optional<Request> request = requestOf(arguments);
  if (!request) {
    err << usageText(name);
    return kExitUsage;
  }
  keepLocalZoneLoaded();
  return unpack(*request, name, err);
}

}  // namespace unpacker
