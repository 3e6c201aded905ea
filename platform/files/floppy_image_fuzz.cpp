// Fuzz target for the look at a floppy image's boot sector: whatever the
// bytes, the answer is one of the checks' own texts, and each says what is
// true of the file (a file too short has no boot sector, a damaged one is
// shorter than its boot sector says, a usable one is at least a sector).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/files/floppy_image.h"

namespace {

// The number after `label` in `text`; aborts when there is none.
unsigned long long numberAfter(const std::string& text, std::string_view label) {
  const size_t at = text.find(label);
  if (at == std::string::npos) std::abort();
  return std::strtoull(text.c_str() + at + label.size(), nullptr, 10);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string image = tangrim_fuzz::workDirectory() + "/image.img";
  tangrim_fuzz::writeWholeFile(image, std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string problem = platform::imageFileProblem(image);
  const bool tooShort = problem == "is not a FAT disk image (too short for a boot sector)";
  if (tooShort != (size < 36)) std::abort();
  if (problem.empty() || tooShort) return 0;
  if (problem.starts_with("is damaged: it has ")) {
    if (numberAfter(problem, "it has ") != size) std::abort();
    if (numberAfter(problem, "boot sector says ") <= size) std::abort();
    return 0;
  }
  if (problem.starts_with("is not a floppy image: it has ") && numberAfter(problem, "it has ") == size) return 0;
  std::abort();
}
