/*
 * Defines the run-wide flags, which start out off.
 */
#include "fiximp/import/run_flags.h"

namespace fiximp {

bool batchMode = false;
bool printExceptions = false;
bool sourceIsStandardInput = false;

}  // namespace fiximp
