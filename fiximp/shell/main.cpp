#include "fiximp/shell/program_entry.h"
#include "platform/dos_path.h"

int main(int argc, char** argv) {
  platform::initDrives();
  return fiximp::runFiximp(argc, argv);
}
