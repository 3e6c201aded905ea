#include "install/services/attributes.h"

#include <array>

namespace install {
namespace {

// Dark colours that read as black become reverse video; the other dark
// colours normal green, the bright ones bright green.
constexpr std::array<unsigned char, 16> kMonoMap = {
    0x70, 0x70, 0x02, 0x02, 0x70, 0x02, 0x02, 0x02,
    0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A,
};

}  // namespace

unsigned char monoAttribute(int foreground) { return kMonoMap[foreground & 0x0F]; }

unsigned char drawColour(int blink, int background, int foreground) {
  if (monoDisplay) return static_cast<unsigned char>((blink & kBlink) | monoAttribute(foreground));
  return static_cast<unsigned char>((blink & kBlink) | (background & 0x07) << 4 | (foreground & 0x0F));
}

unsigned char textColour(unsigned char attribute) {
  return monoDisplay ? monoAttribute(attribute & 0x0F) : attribute;
}

}  // namespace install
