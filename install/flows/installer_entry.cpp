/*
 * Turns the command line into a running installer. Help and version requests are answered first,
 * then the answers file is taken out and the remaining options set the shared disk set and
 * monochrome flag. Next a display is chosen, either the unattended one or the terminal, and the
 * handlers are installed. Both ways then pass through the same start screen into the
 * installation-type menu, from which control does not come back.
 */
#include "install/flows/installer_entry.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string_view>

#include "install/flows/answer_checks.h"
#include "install/flows/install_config.h"
#include "install/flows/installation_menu.h"
#include "install/flows/unattended_installation.h"
#include "install/services/attributes.h"
#include "install/services/break_checking.h"
#include "install/services/device_errors.h"
#include "install/services/direct_output.h"
#include "install/services/display.h"
#include "install/services/installer_exit.h"
#include "install/services/prompts.h"
#include "install/services/screen_buffer.h"
#include "install/services/screen_layouts.h"
#include "install/services/screen_session.h"
#include "install/services/unattended_display.h"
#include "platform/files/dos_path.h"
#include "platform/process/front_door.h"
#include "platform/process/program_name.h"
#include "platform/text/ascii.h"

namespace install {
namespace {

// The blank after \x04 also ends the hex escape; without it the letters "Bef" would be read as
// further hex digits. On the screen the byte appears as a diamond.
constexpr std::array<std::string_view, 2> kWelcomeLines = {
    " ",
    "\x04 Before you can use Tangrim, you must install it on your computer system.",
};

constexpr const char* kUsageAfterName =
    " [-b&w] [-d3.5] [-d5.25] [--answers FILE]\n"
    "Installs Tangrim from its distribution disks (drive A: is the directory that\n"
    "holds this program unless DOS_DRIVES maps it elsewhere).\n"
    "  -b&w            monochrome screens (quoted in a shell: '-b&w')\n"
    "  -d3.5           the 3.5-inch disk set\n"
    "  -d5.25          the 5.25-inch disk set\n"
    "  --answers FILE  one whole installation without a screen, its questions\n"
    "                  answered from FILE (see tangrim-install(1))\n";

constexpr std::string_view kAnswersOption = "--answers";

// The file of "--answers FILE", taken out of the arguments; "" when there
// is none. False when the option has no file after it.
bool takeAnswersOption(std::vector<std::string>& arguments, std::string& fileName) {
  // The option is matched in this exact case, unlike the display and disk options, and only its
  // first occurrence is taken.
  auto option = std::find(arguments.begin(), arguments.end(), kAnswersOption);
  if (option == arguments.end()) return true;
  if (option + 1 == arguments.end()) return false;
  // The name is copied before the erase, which invalidates the iterators and removes both
  // arguments.
  fileName = *(option + 1);
  arguments.erase(option, option + 2);
  return true;
}

void printFrontDoor(platform::FrontDoor door) {
  const std::string& name = platform::programName();
  const std::string text = door == platform::FrontDoor::Help ? "Usage: " + name + kUsageAfterName
                                                             : platform::versionText(name);
  std::fputs(text.c_str(), stdout);
}

}  // namespace

void applyOptions(const std::vector<std::string>& arguments) {
  // No match ends the loop, so the assignment made last stays: for "-d5.25 -d3.5" it sets the
  // 3.5-inch set first and then replaces it with 5.25.
  for (auto argument = arguments.rbegin(); argument != arguments.rend(); ++argument) {
    if (platform::equalsInAnyCase(*argument, "-B&W")) monoDisplay = true;
    if (platform::equalsInAnyCase(*argument, "-D3.5")) diskSet = kDiskSet35;
    if (platform::equalsInAnyCase(*argument, "-D5.25")) diskSet = kDiskSet525;
  }
}

void showStartScreen() {
  initScreen();
  allocScreenBuffer();
  // The box spans columns 2 to 79 and rows 3 to 20, with the title in its top edge.
  showTitleScreen({2, 3, 79, 20, 3}, " TANGRIM INSTALLATION ", kWelcomeLines);
}

int runInstaller(std::vector<std::string> arguments) {
  // Answered before a display is opened, so the text goes to plain standard output.
  if (platform::FrontDoor door = platform::frontDoorOf(arguments); door != platform::FrontDoor::None) {
    printFrontDoor(door);
    return 0;
  }
  const char* name = platform::programName().c_str();
  std::string answersFile;
  if (!takeAnswersOption(arguments, answersFile)) {
    std::fprintf(stderr, "%s: --answers needs the name of an answers file\n", name);
    return 1;
  }
  // A drive map that was partly ignored would make DOS paths fail unexplained.
  if (const std::string& problem = platform::driveMapProblem(); !problem.empty())
    std::fprintf(stderr, "%s: %s\n", name, problem.c_str());
  diskSet = kDiskSetUnknown;
  // Has to run before openDisplay, which is given the monochrome flag.
  applyOptions(arguments);
  std::optional<std::vector<Answer>> answers;
  if (!answersFile.empty()) {
    answers = answerFromFileNamed(answersFile);
    if (!answers) return 1;
    useDisplayBackend(&unattendedDisplay());
    stopOnSignals();
  } else if (std::string whyNot; !openDisplay(whyNot, monoDisplay)) {
    std::fprintf(stderr, "%s: cannot start the full screen: %s.\n", name, whyNot.c_str());
    return 1;
  }
  // Can only be asked once a display is in use, and must be settled before the start screen is
  // drawn.
  if (!displayHasColour()) monoDisplay = true;
  saveAndDisableBreakChecking();
  installDeviceErrorHandler();
  setTaskName("Install");
  // The answers are checked before the first screen, ahead of any installation step.
  if (answers) checkAnswersBeforeInstalling(*answers);
  cursorOn();
  showStartScreen();
  showHint(HintKind::EnterOrEsc);
  waitForKey(WaitMode::EnterOrEsc);
  runInstallationTypeMenu();
}

}  // namespace install
