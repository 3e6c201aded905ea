// What the fuzz targets share: a scratch directory of the process's own,
// whole files in and out of it, an input taken apart into the few values a
// target needs, and a screen backend that shows nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/screen_backend.h"

namespace tangrim_fuzz {

// A directory of this process's own under $TMPDIR (else /tmp), with no
// links in its path; removed with everything in it when the process ends.
const std::string& workDirectory();

// A directory `name` in the work directory, made the one mapped drive
// (DOS_DRIVES "LETTER=directory"); its host path.
std::string mapScratchDrive(char letter, const std::string& name);

// Writes `bytes` as the whole file at a host path (made or truncated);
// aborts when it cannot, as the target could prove nothing then.
void writeWholeFile(const std::string& path, std::string_view bytes);
// The whole file at a host path; nullopt when it is not there.
std::optional<std::string> readWholeFile(const std::string& path);

// Takes a fuzz input apart from its front: single bytes and short texts
// (a length byte, then that many bytes), then the rest. What has run out
// reads as 0 and "".
class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}
  uint8_t takeByte();
  std::string_view takeText();
  std::string_view rest() const { return rest_; }
  bool empty() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

// A display nobody looks at: every cell and line is dropped, and the input
// has ended.
class SilentBackend final : public platform::ScreenBackend {
 public:
  bool begin(bool& colour, std::string&) override {
    colour = true;
    return true;
  }
  void show(const platform::Cells&, std::uint32_t, platform::Cursor) override {}
  void consoleOutput(std::string_view) override {}
  platform::KeyEvent nextKey() override { return {}; }
  bool keyWaiting() override { return true; }
  void awaitKey() override {}
};

}  // namespace tangrim_fuzz
