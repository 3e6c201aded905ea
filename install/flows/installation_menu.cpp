#include "install/flows/installation_menu.h"

#include <array>

#include "install/flows/ferrova_handover.h"
#include "install/services/attributes.h"
#include "install/services/installer_exit.h"
#include "install/services/prompts.h"
#include "install/services/screen_layouts.h"
#include "install/services/screen_session.h"

namespace install {
namespace {

constexpr int kHighestChoice = 5;

constexpr std::array<Label, 15> kLabels{{
    {4, 4, kLightGrey, kBlue, "Please specify the installation type"},
    {9, 2, kBlack, kLightGrey, " Choice "},
    {9, 11, kBlack, kLightGrey, " Description "},
    {12, 4, kLightGrey, kBlue, "1)"},
    {12, 11, kBlack, kLightGrey, " Hard Disk Installation "},
    {14, 4, kLightGrey, kBlue, "2)"},
    {14, 11, kBlack, kLightGrey, " Network Installation "},
    {16, 4, kLightGrey, kBlue, "3)"},
    {16, 11, kBlack, kLightGrey, " Ferrova Installation "},
    {18, 4, kLightGrey, kBlue, "4)"},
    {18, 11, kBlack, kLightGrey, " Optional Software Installation "},
    {20, 4, kLightGrey, kBlue, "5)"},
    {20, 11, kBlack, kLightGrey, " Quit "},
    {22, 4, kBlack, kLightGrey, " "},
    {22, 10, kLightGrey, kBlue, "<--- Your Choice"},
}};

// A stub: the hard-disk, network and optional-software installations are
// not built yet. The choice says so and ends the run as Quit does.
void notYetInstallable() {
  showBusyBox(" This installation type is not available yet ", false, false);
  showHint(HintKind::EnterToContinue);
  waitForKey(WaitMode::EnterOnly);
}

}  // namespace

char chooseInstallationType() {
  setCursorFollows(false);
  drawMenuScreen(" TANGRIM INSTALLATION ", {upperFrame(), kUpperFrameTitleRow, kLabels});
  setCursorFollows(true);
  presentScreen();
  showHint(HintKind::EnterToContinue);
  return readChoice(kHighestChoice);
}

void runInstallationTypeMenu() {
  recordStartDirectory();
  char choice = chooseInstallationType();
  switch (choice) {
    case '1':  // hard disk
    case '2':  // network
    case '4':  // optional software
      notYetInstallable();
      break;
    case '3':
      launchFerrovaInstaller();
      break;
    default:
      break;
  }
  finishInstallation(0);
}

}  // namespace install
