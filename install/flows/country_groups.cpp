/*
 * Draws the country-group menu from a fixed table of labels and turns the key the user accepts
 * into a number. The table is only what the user sees; the codes behind it are constants in the
 * header, so the two must be kept in step by hand.
 */
#include "install/flows/country_groups.h"

#include <array>

#include "install/services/attributes.h"
#include "install/services/prompts.h"
#include "install/services/screen_layouts.h"

namespace install {
namespace {

// Group n has its heading on row 9 + 2n and its description on the row below: group 3 is on rows
// 15 and 16. A sixth group would need rows 21 and 22, and 22 already holds the choice line. The
// array size must follow the entries: too many do not compile, too few leave empty labels at the
// end.
constexpr std::array<Label, 24> kLabels{{
    {3, 4, kLightGrey, kBlue, "To properly install Tangrim, you must specify one of the five country"},
    {4, 4, kLightGrey, kBlue, "groups below.  This will tell Tangrim which date and number formats to"},
    {5, 4, kLightGrey, kBlue, "use and how to sort your alphabetic fields.  After Tangrim has been"},
    {6, 4, kLightGrey, kBlue, "installed, you may change the date or number conventions by using the"},
    {7, 4, kLightGrey, kBlue, "Tangrim Gelvane Program."},
    {9, 2, kBlack, kLightGrey, " Choice "},
    {9, 11, kBlack, kLightGrey, " Description "},
    {11, 4, kLightGrey, kBlue, "1)"},
    {11, 11, kBlack, kLightGrey, " United States "},
    {12, 15, kLightGrey, kBlue, "Appropriate to the United States"},
    {13, 4, kLightGrey, kBlue, "2)"},
    {13, 11, kBlack, kLightGrey, " English International "},
    {14, 15, kLightGrey, kBlue, "Appropriate to English-speaking countries outside the U.S."},
    {15, 4, kLightGrey, kBlue, "3)"},
    {15, 11, kBlack, kLightGrey, " European "},
    {16, 15, kLightGrey, kBlue, "Appropriate to European countries such as France and Germany"},
    {17, 4, kLightGrey, kBlue, "4)"},
    {17, 11, kBlack, kLightGrey, " Swedish/Finnish "},
    {18, 15, kLightGrey, kBlue, "Appropriate to Sweden and Finland"},
    {19, 4, kLightGrey, kBlue, "5)"},
    {19, 11, kBlack, kLightGrey, " Norwegian/Danish "},
    {20, 15, kLightGrey, kBlue, "Appropriate to Norway and Denmark"},
    {22, 4, kBlack, kLightGrey, " "},
    {22, 10, kLightGrey, kBlue, "<--- Your Choice"},
}};

}  // namespace

int chooseCountryGroup(std::string_view title) {
  showMenuScreen(title, {upperFrame(), kUpperFrameTitleRow, kLabels});
  showHint(HintKind::EnterOrEsc);
  // The accepted choice is a digit character, so subtracting '0' gives the code: '3' becomes 3.
  return readChoice(Question::CountryGroup, kHighestCountryGroup, true) - '0';
}

}  // namespace install
