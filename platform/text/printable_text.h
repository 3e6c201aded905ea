// Text from outside the program (names read from disks, archives and
// images, and the lines of messages that carry them) made safe to write to
// a terminal: no byte of it can move the cursor, clear the screen or set
// the window's title.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// What stands in for each character that would act on a terminal.
inline constexpr char kControlStandIn = '?';

// `text` with every control character replaced by kControlStandIn: the C0
// controls (0x00-0x1F, ESC and the line ends among them), DEL, and the C1
// controls (U+0080-U+009F) in their UTF-8 form. A byte that is not part
// of well-formed UTF-8 is replaced too: an 8-bit terminal takes 0x9B alone
// for the start of a control sequence. Everything else, UTF-8 letters of
// any script included, is kept.
std::string printableText(std::string_view text);

}  // namespace platform
