#include "fiximp/import/import_driver.h"

namespace fiximp {

// First version: the full driver follows.
void runImport() {}

}  // namespace fiximp
