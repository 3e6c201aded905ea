/*
 * Builds the usage text around the name the program was called by, which programName cuts out of
 * the invocation.
 */
#include "korve/report.h"

namespace korve {

std::string_view programName(std::string_view invocation) {
  const size_t slash = invocation.find_last_of("\\/");
  // "C:\BIN\KORVE" gives "KORVE"; a name without a separator is returned whole.
  return slash == std::string_view::npos ? invocation : invocation.substr(slash + 1);
}

std::string usageText(std::string_view programName) {
  const std::string name(programName);
  return "\nThis program is called in the form\n"
         "\n\n" + name + "  filenames\n"
         "\n\nExamples:"
         "\n\t" + name + " tangrim.exe"
         "\n\t" + name + " tangrim.* *.obj filex filey filez\n";
}

}  // namespace korve
