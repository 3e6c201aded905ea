/*
 * Shows the menu of five installation types, reads one accepted digit and hands control to the
 * matching installation. The labels and the hint are drawn before the choice is read, so the whole
 * menu is visible while the user types. The dispatch does not return to its caller; quitting ends
 * the program with status 0.
 */
#include "install/flows/installation_menu.h"

#include <array>

#include "install/flows/ferrova_handover.h"
#include "install/flows/optional_packages.h"
#include "install/flows/product_installation.h"
#include "install/services/attributes.h"
#include "install/services/installer_exit.h"
#include "install/services/prompts.h"
#include "install/services/screen_layouts.h"
#include "install/services/screen_session.h"

namespace install {
namespace {

// Each entry gives row, column, foreground, background and text. The single blank at row 22,
// column 4 is the cell in which the typed choice appears.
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

}  // namespace

char chooseInstallationType() {
  showMenuScreen(" TANGRIM INSTALLATION ", {upperFrame(), kUpperFrameTitleRow, kLabels});
  showHint(HintKind::EnterToContinue);
  return readChoice(Question::InstallationType, kHighestInstallationType);
}

void runInstallationTypeMenu() {
  recordStartDirectory();
  char choice = chooseInstallationType();
  switch (choice) {
    case kHardDiskChoice:
      hardDiskInstallation();
    case kNetworkChoice:
      networkInstallation();
    case kFerrovaChoice:
      // A Ferrova program that starts takes the installer's place. If it cannot start, control
      // comes back and the run still ends with status 0.
      launchFerrovaInstaller();
      break;
    case kOptionalSoftwareChoice:
      optionalSoftwareInstallation();
    default:
      break;
  }
  finishInstallation(0);
}

}  // namespace install
