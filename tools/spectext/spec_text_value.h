// One value of a spec text: a spec file's text (code page 437 bytes, no NUL)
// written so that any value reads back exactly.
//
//   form       looks like        holds
//   bare       SALES.DB  A20     printable characters; no blank, tab or '"',
//                                and not beginning with '#'; '\' is itself
//   quoted     "Sale Date"  ""   anything; inside, \" is '"', \\ is '\' and
//                                \xHH (two hex digits) is the byte HH
//
// Characters 0x80 and up are written as UTF-8, each byte as its code page
// 437 glyph (0x81 is ü); control bytes, 0x7F and 0xFF (a no-break space)
// are written \xHH inside quotes, so nothing in a value is invisible.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace spectext {

// The value as it is written in a spec text: bare where it can be, quoted
// otherwise.
std::string formatValue(std::string_view bytes);

// How wide formatValue's text shows in a column (characters, not bytes).
size_t shownWidth(std::string_view text);

// Reads the values of one line (after its label) into `values`, up to the end
// of the line or a '#' that begins a word (a comment). False with `problem`
// said for a malformed value.
bool parseValues(std::string_view text, std::vector<std::string>& values, std::string& problem);

}  // namespace spectext
