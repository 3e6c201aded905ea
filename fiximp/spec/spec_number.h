// Numbers held as text in a specification (record length, start, length,
// the spec file's field-spec count).
#pragma once

#include <string_view>

namespace fiximp {

// The decimal value of a spec text as the C library's atol reads it: leading
// white space and a sign allowed, digits up to the first other character, 0
// if there are none. Saturates at +-1,000,000,000 instead of overflowing.
long specNumber(std::string_view text);

}  // namespace fiximp
