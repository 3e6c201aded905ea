/*
 * Compares a whole argument, case included, with the two front doors, so "--helpful" gives None,
 * and builds the version line.
 */
#include "platform/process/front_door.h"

namespace platform {

FrontDoor frontDoorOfArgument(std::string_view argument) {
  if (argument == "--help") return FrontDoor::Help;
  if (argument == "--version") return FrontDoor::Version;
  return FrontDoor::None;
}

std::string versionText(std::string_view program) {
  return std::string(program) + " (Tangrim utilities) " TANGRIM_VERSION "\n";
}

}  // namespace platform
