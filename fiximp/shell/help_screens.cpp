#include "fiximp/shell/help_screens.h"

#include "fiximp/spec/import_spec.h"

namespace fiximp {

// The help texts and their printout come with the help screens themselves;
// until then the printout only takes its title.
void printHelpScreens() { specFileName.assign("Help Screens"); }

}  // namespace fiximp
