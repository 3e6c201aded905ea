// install_copy_bench DISK TARGET: copies every file of DISK/BRAXEL1 into
// TARGET (an empty directory) with copyDiskDirectory, as an installation
// copies a program disk, and prints the seconds it took.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "install/services/display.h"
#include "install/services/file_copy.h"
#include "install/services/location.h"
#include "install/services/screen_buffer.h"
#include "platform/files/dos_path.h"
#include "platform/terminal/screen_backend.h"

namespace {

// The screens of the copy go nowhere: only the copying is timed.
class NoDisplay final : public platform::ScreenBackend {
 public:
  bool begin(bool& colour, std::string&) override { return colour = true; }
  void show(const platform::Cells&, std::uint32_t, platform::Cursor) override {}
  void consoleOutput(std::string_view) override {}
  platform::KeyEvent nextKey() override { return {}; }
  bool keyWaiting() override { return false; }
  void awaitKey() override {}
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: install_copy_bench DISK TARGET\n");
    return 2;
  }
  ::setenv("DOS_DRIVES", (std::string("A=") + argv[1] + ",C=" + argv[2]).c_str(), 1);
  platform::initDrives();
  NoDisplay display;
  install::useDisplayBackend(&display);
  install::allocScreenBuffer();
  install::sourceDrive = 'A';
  install::destinationDrive = 'C';
  auto start = std::chrono::steady_clock::now();
  install::copyDiskDirectory("\\BRAXEL1\\");
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%.3f\n", took.count());
  return 0;
}
