/*
 * Holds the help text as constant tables, one array of HelpLine per screen, and picks which of
 * them to show or print. A HelpScreen is only a span over such an array, and the lines point at
 * string literals, so the screens handed out stay valid for the whole run. One byte stands for one
 * character cell; the centring in help_screens.cpp relies on this when it takes a text's size as
 * its width.
 */
#include "fiximp/shell/help_texts.h"

#include <array>

namespace fiximp {
namespace {

// Code page 437: \x10 is the right pointer, \x11 the left one, \x18 and
// \x19 the up and down arrows.
constexpr HelpStyle T = HelpStyle::Title, H = HelpStyle::Heading, X = HelpStyle::Text;
// Values for blankLineAfter. On the screen the next line comes two rows down after kBlank and one
// row down after kNoBlank.
constexpr bool kBlank = true, kNoBlank = false;

// The tallest screen: the title takes 2 rows, the six menu items 3 each and the file name part 4,
// which makes 24. The last text is on row 22 and its blank on row 23, just above the key prompt on
// row 24. Two more lines of text would put the last one on the prompt's row.
constexpr HelpLine kPrimaryMenuSelections[] = {
    {T, kBlank, " Primary Menu Selections "},
    {H, kNoBlank, " Create "},
    {X, kBlank, "   Create a new specification file from scratch"},
    {H, kNoBlank, " Modify "},
    {X, kBlank, "   Modify an existing specification file"},
    {H, kNoBlank, " Print "},
    {X, kBlank, "   Print a listing of import specifications"},
    {H, kNoBlank, " Import "},
    {X, kBlank, "   Import a source file into a Tangrim table"},
    {H, kNoBlank, " Length "},
    {X, kBlank, "   Verify length of fixed length records"},
    {H, kNoBlank, " Exit "},
    {X, kBlank, "   Leave the specification editor and return to DOS"},
    {H, kNoBlank, " Entering File Names "},
    {X, kNoBlank, "   Type the appropriate DOS file name and press <Enter>"},
    {X, kBlank, "   to execute the menu selection using the requested file."},
};

// Each arrow in the scrolling line is made of two characters: a pointer and a hyphen.
constexpr HelpLine kKeyboardControlKeys[] = {
    {T, kBlank, " Keyboard Control Keys "},
    {H, kNoBlank, " Displaying a Menu "},
    {X, kBlank, "   Press <F10> to display the current menu"},
    {H, kNoBlank, " Menu Scrolling "},
    {X, kBlank, "   Use \x11- and -\x10 to scroll between menu selections"},
    {H, kNoBlank, " Menu Selection "},
    {X, kNoBlank, "   Press <Enter> to execute the highlighted selection"},
    {X, kBlank, "   or type the first letter of a selection to execute it"},
    {H, kNoBlank, " Getting Help "},
    {X, kNoBlank, "   Press <F1> at any time to see instructions"},
    {X, kBlank, "   about the current task you are performing"},
    {H, kNoBlank, " To Resume Processing "},
    {X, kBlank, "   Press <Esc> at any time to return to the previous action"},
};

// A sentence that runs over two rows is two entries with kBlank on the second only; on the first
// it would split the sentence.
constexpr HelpLine kSpecificationMenuSelections[] = {
    {T, kBlank, " Specification Menu Selections "},
    {H, kNoBlank, " Save "},
    {X, kNoBlank, "   Save the current specification file to disk"},
    {X, kBlank, "   under the name entered in the primary menu"},
    {H, kNoBlank, " Cancel "},
    {X, kNoBlank, "   Cancel changes to the current specification file;"},
    {X, kBlank, "   the original file will be unchanged"},
    {H, kNoBlank, " Print "},
    {X, kBlank, "   Print a listing of the current specification"},
    {H, kNoBlank, " Import "},
    {X, kNoBlank, "   Import a source file into a Tangrim table"},
    {X, kBlank, "   according to the current specification"},
    {H, kNoBlank, " Resume "},
    {X, kBlank, "   Resume editing the current specification"},
};

// help_screens_test.cpp compares this screen row by row, so a changed line or blank has to be
// changed there as well as in the printout's fixture.
constexpr HelpLine kTableSourceSpecifications[] = {
    {T, kBlank, " Table & Source Specifications "},
    {H, kNoBlank, " Table Name "},
    {X, kNoBlank, "   Enter the Tangrim table name into which you are importing;"},
    {X, kNoBlank, "   drive names and path names are allowed"},
    {X, kBlank, "   but the '.DB' file extension is not required"},
    {H, kNoBlank, " Action "},
    {X, kNoBlank, "   Enter one of the following:"},
    {X, kNoBlank, "   \x10  Create    to create a Tangrim table from scratch"},
    {X, kNoBlank, "   \x10  Append    to add records to the end of an existing table"},
    {X, kBlank, "   \x10  Overwrite to create a new table even if one exists"},
    {H, kNoBlank, " Source File Name "},
    {X, kNoBlank, "   Enter the name of the file containing information to import;"},
    {X, kBlank, "   drive names, path names, and file extensions are allowed"},
    {H, kNoBlank, " Record Length "},
    {X, kNoBlank, "   Enter the length of records in the source file;"},
    {X, kBlank, "   NOTE: all records must be the same length"},
};

// The last heading covers three separate hints, each followed by its own blank line.
constexpr HelpLine kTableSourceSpecificationKeys[] = {
    {T, kBlank, " Table/Source Specification Keys "},
    {H, kNoBlank, " Moving to Field Spec Screen "},
    {X, kBlank, "   <F4> changes screens from 'Table/Source Spec' to 'Field Spec'"},
    {H, kNoBlank, " Changing Fields on the Screen "},
    {X, kBlank, "   \x18 and \x19 move the cursor between screen fields"},
    {H, kNoBlank, " Entering Text in Screen Fields "},
    {X, kBlank, "   Use the normal typing keys to enter values into screen fields"},
    {X, kBlank, "   Use the backspace key (\x11--) to erase a character at a time"},
    {X, kBlank, "   Use the <Ctrl> and backspace keys to erase an entire field"},
};

// The blank after \x10 also ends the escape. A hex escape takes in every hex digit that follows,
// so \x10 written directly before Annn or D would swallow that letter.
constexpr HelpLine kFieldSpecifications[] = {
    {T, kBlank, " Field Specifications "},
    {H, kNoBlank, " Field Name "},
    {X, kBlank, "   Enter the Tangrim field name into which you are importing"},
    {H, kNoBlank, " Field Type "},
    {X, kNoBlank, "   Enter one of the following:"},
    {X, kNoBlank, "   \x10 N    for a numeric format with up to 15 decimal places"},
    {X, kNoBlank, "   \x10 $    for a numeric dollar format with 2 decimal places"},
    {X, kNoBlank, "   \x10 S    for a numeric integer format for values up to 32,767"},
    {X, kNoBlank, "   \x10 D    for dates in the format mm/dd/yy"},
    {X, kBlank, "   \x10 Annn for alphanumeric fields up to 'nnn' characters"},
    {H, kNoBlank, " Starting Position "},
    {X, kNoBlank, "   Enter the starting position (column) in a source record"},
    {X, kBlank, "   where the data to be imported into 'Field Name' begins"},
    {H, kNoBlank, " Field Length "},
    {X, kBlank, "   Enter the length of the data beginning at 'Starting Position'"},
};

// Nothing wraps or aligns text at run time, so the continuation lines carry ten blanks of their
// own to stand under the words after the key name.
constexpr HelpLine kFieldSpecificationKeys[] = {
    {T, kBlank, " Field Specification Keys "},
    {H, kNoBlank, " Moving to Table/Source Spec Screen "},
    {X, kBlank, "   <F3> changes screens from 'Field Spec' to 'Table/Source Spec'"},
    {H, kNoBlank, " Changing Fields on the Screen "},
    {X, kBlank, "   \x18 and \x19 move the cursor between screen fields"},
    {H, kNoBlank, " Scrolling Field Specifications "},
    {X, kNoBlank, "   <PgDn> moves to the next Field Spec"},
    {X, kNoBlank, "   <PgUp> moves to the previous Field Spec"},
    {X, kNoBlank, "   <Home> moves to the first Field Spec"},
    {X, kBlank, "   <End>  moves to the last Field Spec"},
    {H, kNoBlank, " Inserting Field Specifications "},
    {X, kNoBlank, "   <Ins>  inserts a new (blank) field spec at the current one;"},
    {X, kBlank, "          the current field spec and all below are pushed down"},
    {H, kNoBlank, " Deleting Field Specifications "},
    {X, kNoBlank, "   <Del>  deletes the current field spec;"},
    {X, kBlank, "          all field specs below are pushed up"},
};

// The order here is the order on paper, which the printout's fixture also holds. Each array
// becomes a span of its own length, so a table can grow without a change here; a new screen needs
// the count raised and, to be reached by F1, a place in helpScreensFor.
constexpr std::array<HelpScreen, 7> kAllScreens = {
    kPrimaryMenuSelections,     kKeyboardControlKeys,          kSpecificationMenuSelections,
    kTableSourceSpecifications, kTableSourceSpecificationKeys, kFieldSpecifications,
    kFieldSpecificationKeys,
};

}  // namespace

std::span<const HelpScreen> allHelpScreens() { return kAllScreens; }

// The vector holds views of the tables, not copies of their lines, and showHelp follows its order.
// Menu explains the keys before the selections; FileName gives the selections alone.
std::vector<HelpScreen> helpScreensFor(ScreenMode mode) {
  switch (mode) {
    case ScreenMode::Menu: return {kKeyboardControlKeys, kPrimaryMenuSelections};
    case ScreenMode::FileName: return {kPrimaryMenuSelections};
    case ScreenMode::TablePane: return {kTableSourceSpecifications, kTableSourceSpecificationKeys};
    case ScreenMode::FieldPane: return {kFieldSpecifications, kFieldSpecificationKeys};
    case ScreenMode::SpecMenu: return {kSpecificationMenuSelections};
  }
  // Reached only by a value without a case above; showHelp then draws nothing and just saves and
  // restores the screen.
  return {};
}

}  // namespace fiximp
