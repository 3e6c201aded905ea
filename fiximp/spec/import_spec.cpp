/*
 * Defines the shared specification and spec file name, both empty at start.
 */
#include "fiximp/spec/import_spec.h"

namespace fiximp {

ImportSpec importSpec;
SpecText<kSpecFileNameCapacity> specFileName;

}  // namespace fiximp
